// Keeps the landscape and portrait copies of every form equal: on each key release in a
// watched field, and each "comboChanged" of a watched list, the whole form is copied from
// the layout of the orientation in force to its twin.
#include "cvn_android_screen_manager.h"

#include "account/cvn_register.h"
#include "app/app_root.h"
#include "app/global.h"
#include "exam/cvn_personal.h"
#include "finder/cvn_find_cme.h"
#include "shell/checkbox_mc.h"
#include "shell/cvn_combo.h"
#include "shell/touch_input.h"

#include <QQuickItem>
#include <utility>
#include <vector>

using cvn::Control;
using cvn::Global;
using Manager = cvn_android_screen_manager;

namespace {

using Copy = void (Manager::*)();
// A watched list's two list objects: the landscape one and its Mobile twin.
using ListPair = std::pair<cvn_combo *, cvn_combo *>;

// One form: its two layouts and the paths of its watched text fields and lists.
struct Form {
  QString landscape;
  QString portrait;
  QStringList texts;
  QStringList lists = {};
};

const Form kLogin{"login_mc", "login_mobile_mc", {"username_txt", "password_txt"}};
const Form kRegister{"register_mc",
                     "register_mobile_mc",
                     {"name_txt", "email_txt", "password_txt", "confirm_password_txt"}};
const Form kVerifyEmail{
    "verify_email_panel_mc", "verify_email_panel_mobile_mc", {"verification_code_txt"}};
const Form kResetPassword{
    "reset_password_mc", "reset_password_mobile_mc", {"password_txt", "retype_password_txt"}};
const Form kReactivateAccount{
    "reactivate_account_mc", "reactivate_account_mobile_mc", {"answer1_txt", "answer2_txt"}};
const Form kCertification{"certification_mc",
                          "certification_mobile_mc",
                          {"last_exam_day_txt", "last_exam_month_txt", "last_exam_year_txt",
                           "expiration_day_txt", "expiration_month_txt", "expiration_year_txt",
                           "examiner_name_txt", "examiner_address_txt", "examiner_city_txt",
                           "examiner_state_txt", "examiner_zip_txt", "examiner_phone_txt"}};
const Form kPersonal{
    "personal_mc",
    "personal_mobile_mc",
    {"first_name_txt", "middle_initial_txt", "last_name_txt", "address_txt", "city_txt", "zip_txt",
     "dob_day_txt", "dob_month_txt", "dob_year_txt", "phone1_txt", "phone2_txt", "phone3_txt",
     "license_number_txt"},
    {"state_cb", "issuing_state_cb", "gender_cb", "certificate_2years_cb", "clp_cdl_cb"}};
const Form kMedicalHistory{"medical_history_mc",
                           "medical_history_mobile_mc",
                           {"medications_mc/medications_txt", "surgeries_mc/surgeries_txt",
                            "other_mc/other_txt", "treating_providers_mc/treating_providers_txt"}};
const Form kSendToCme{"send_to_cme_mc", "send_to_cme_mobile_mc", {"ssn_popup_mc/last4_txt"}};
const Form kSendToMc{"send_to_mc_mc", "send_to_mc_mobile_mc", {"ssn_popup_mc/last4_txt"}};
const Form kQa{"q_a_new_mc", "q_a_new_mobile_mc", {"number_entry_txt"}};
const Form kQaMoreInfo{"qa_more_info_mc", "qa_more_info_mobile_mc", {"answer_txt"}};
const Form kFindCmeLocation{"find_cme_list_change_location_mc",
                            "find_cme_list_change_location_mobile_mc",
                            {"location_panel_mc/city_txt"},
                            {"location_panel_mc/state_cb"}};
const Form kSecurityQuestions{"security_questions_mc",
                              "security_questions_mobile_mc",
                              {"answer1_txt", "answer2_txt", "answer3_txt"},
                              {"question1_cb", "question2_cb", "question3_cb"}};

Control in_layout(const Manager &m, const QString &layout, const QString &path) {
  return m.ref.instance(layout).at(path);
}

// Subscribes `copy` to the key releases of the form's text fields in both layouts.
void watch_texts(Manager &m, const Form &form, Copy copy) {
  for (const QString &layout : {form.landscape, form.portrait})
    for (const QString &path : form.texts)
      m.ref.touch().on_key_release(in_layout(m, layout, path), [&m, copy](int) { (m.*copy)(); });
}

// Subscribes `copy` to "comboChanged" of the form's lists in both layouts.
void watch_lists(Manager &m, const Form &form, Copy copy) {
  for (const QString &layout : {form.landscape, form.portrait})
    for (const QString &path : form.lists)
      if (cvn::ComboEvents *events = cvn::ComboEvents::of(in_layout(m, layout, path)))
        QObject::connect(events, &cvn::ComboEvents::comboChanged, &m, [&m, copy] { (m.*copy)(); });
}

// Every watched text of the form, from the visible orientation's layout to its twin.
void copy_texts(const Manager &m, const Form &form) {
  const QString &from = m.portrait ? form.portrait : form.landscape;
  const QString &to = m.portrait ? form.landscape : form.portrait;
  for (const QString &path : form.texts) {
    const Control source = in_layout(m, from, path);
    Control target = in_layout(m, to, path);
    // An unchanged field is left alone, so its cursor stays where it was.
    if (!source.exists() || !target.exists() || target.text() == source.text()) continue;
    target.set_text(source.text());
    // A multi-line field puts its cursor at the start of new text; typing on after a
    // rotation must go on at the end, as in a one-line field.
    QQuickItem *item = target.item();
    if (item->property("cursorPosition").isValid())
      item->setProperty("cursorPosition", item->property("length").toInt());
  }
}

// Every watched list: the twin list object chooses the value of the visible one.
void copy_lists(const Manager &m, const std::vector<ListPair> &lists) {
  for (const auto &[landscape, portrait] : lists) {
    if (!landscape || !portrait) continue;
    cvn_combo *from = m.portrait ? portrait : landscape;
    cvn_combo *to = m.portrait ? landscape : portrait;
    to->set_selected(from->selected_value());
  }
}

template <class T> T *owner(const char *key) {
  return Global::getInstance().object<T>(QString::fromLatin1(key));
}

} // namespace

void Manager::register_field_mirroring() {
  add_login_listeners();
  add_register_listeners();
  add_verify_email_listeners();
  add_reset_password_listeners();
  add_reactivate_account_listeners();
  add_certification_listeners();
  add_personal_listeners();
  add_medical_history_listeners();
  add_send_to_cme_listeners();
  add_send_to_mc_listeners();
  add_qa_listeners();
  add_find_cme_list_listeners();
  add_security_questions_listeners();
}

void Manager::add_login_listeners() {
  watch_texts(*this, kLogin, &Manager::login_input_change);
}
void Manager::login_input_change() {
  copy_texts(*this, kLogin);
}

void Manager::add_register_listeners() {
  watch_texts(*this, kRegister, &Manager::register_input_change);
  // On the release, before the click with which the touched box toggles itself.
  for (const QString &layout : {kRegister.landscape, kRegister.portrait}) {
    const Control box = in_layout(*this, layout, QStringLiteral("terms_cb"));
    ref.touch().on_release(box, [this, box](const cvn::PointerInfo &release) {
      // A release off the box is no click: the box keeps its state, and so does its twin.
      QQuickItem *item = box.item();
      if (item && item->contains(item->mapFromScene(release.scene_pos))) register_cb_change();
    });
  }
}
void Manager::register_input_change() {
  copy_texts(*this, kRegister);
}
void Manager::register_cb_change() {
  auto *registration = owner<cvn_register>("register");
  if (!registration) return;
  checkbox_mc *from = portrait ? registration->termsBoxMobile : registration->termsBox;
  checkbox_mc *to = portrait ? registration->termsBox : registration->termsBoxMobile;
  if (!from || !to) return;
  // The touched box is about to toggle: the twin takes the state it is toggling to.
  from->is_checked() ? to->uncheck() : to->check();
}

void Manager::add_verify_email_listeners() {
  watch_texts(*this, kVerifyEmail, &Manager::verify_email_input_change);
}
void Manager::verify_email_input_change() {
  copy_texts(*this, kVerifyEmail);
}

void Manager::add_reset_password_listeners() {
  watch_texts(*this, kResetPassword, &Manager::reset_password_input_change);
}
void Manager::reset_password_input_change() {
  copy_texts(*this, kResetPassword);
}

void Manager::add_reactivate_account_listeners() {
  watch_texts(*this, kReactivateAccount, &Manager::reactivate_account_input_change);
}
void Manager::reactivate_account_input_change() {
  copy_texts(*this, kReactivateAccount);
}

void Manager::add_certification_listeners() {
  watch_texts(*this, kCertification, &Manager::certification_input_change);
}
void Manager::certification_input_change() {
  copy_texts(*this, kCertification);
  // The hints follow the landscape copy, so they are updated only after the copy. Reached
  // by name, like every controller, at the moment of use.
  if (QObject *certification = Global::getInstance().get("certification").value<QObject *>())
    QMetaObject::invokeMethod(certification, "update_certification_hints");
}

void Manager::add_personal_listeners() {
  watch_texts(*this, kPersonal, &Manager::personal_input_change);
  watch_lists(*this, kPersonal, &Manager::personal_select_change);
}
void Manager::personal_input_change() {
  copy_texts(*this, kPersonal);
}
void Manager::personal_select_change() {
  auto *personal = owner<cvn_personal>("personal");
  if (!personal) return;
  copy_lists(*this, {{personal->statebox, personal->stateboxMobile},
                     {personal->issuing_statebox, personal->issuing_stateboxMobile},
                     {personal->genderbox, personal->genderboxMobile},
                     {personal->certificate_2yearsbox, personal->certificate_2yearsboxMobile},
                     {personal->clpcdlbox, personal->clpcdlboxMobile}});
}

void Manager::add_medical_history_listeners() {
  watch_texts(*this, kMedicalHistory, &Manager::medical_history_input_change);
}
void Manager::medical_history_input_change() {
  copy_texts(*this, kMedicalHistory);
}

void Manager::add_send_to_cme_listeners() {
  watch_texts(*this, kSendToCme, &Manager::send_to_cme_input_change);
}
void Manager::send_to_cme_input_change() {
  copy_texts(*this, kSendToCme);
}

void Manager::add_send_to_mc_listeners() {
  watch_texts(*this, kSendToMc, &Manager::send_to_mc_input_change);
}
void Manager::send_to_mc_input_change() {
  copy_texts(*this, kSendToMc);
}

void Manager::add_qa_listeners() {
  watch_texts(*this, kQa, &Manager::qa_input_change);
  watch_texts(*this, kQaMoreInfo, &Manager::qa_more_info_input_change);
}
void Manager::qa_input_change() {
  copy_texts(*this, kQa);
}
void Manager::qa_more_info_input_change() {
  copy_texts(*this, kQaMoreInfo);
}

void Manager::add_find_cme_list_listeners() {
  watch_texts(*this, kFindCmeLocation, &Manager::find_cme_list_input_change);
  watch_lists(*this, kFindCmeLocation, &Manager::find_cme_list_select_change);
}
void Manager::find_cme_list_input_change() {
  copy_texts(*this, kFindCmeLocation);
}
void Manager::find_cme_list_select_change() {
  if (auto *finder = owner<cvn_find_cme>("find_cme"))
    copy_lists(*this, {{finder->statebox, finder->stateboxMobile}});
}

void Manager::add_security_questions_listeners() {
  watch_texts(*this, kSecurityQuestions, &Manager::security_questions_input_change);
  watch_lists(*this, kSecurityQuestions, &Manager::security_questions_select_change);
}
void Manager::security_questions_input_change() {
  copy_texts(*this, kSecurityQuestions);
}
void Manager::security_questions_select_change() {
  if (auto *registration = owner<cvn_register>("register"))
    copy_lists(*this, {{registration->question1Box, registration->question1BoxMobile},
                       {registration->question2Box, registration->question2BoxMobile},
                       {registration->question3Box, registration->question3BoxMobile}});
}
