/*
 * Edits the driver's personal details on two mirrored layouts, moving them between the user record
 * and the form. Each choice list exists twice, once per layout, and is set in pairs so that the
 * two agree. load_data() splits the stored phone number over three entries, and save() joins them
 * again and builds the date of birth from its three parts. The save call is answered in
 * handle_save_personal(), which updates the record and shows the saved message. The constructor's
 * order matters: lists first, then their rows, then the pan that uses them.
 */
#include "cvn_personal.h"

#include "net/client/cvn_amfphp.h"
#include "platform/clock.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combo.h"
#include "shell/cvn_loading.h"
#include "shell/keyboard_pan.h"
#include "shell/screen_catalog.h"
#include "shell/touch_input.h"
#include "shell/us_states.h"

#include <QDateTime>
#include <QQuickItem>

namespace {

// The text fields with the record field each is loaded from.
struct Field {
  const char *control;
  const char *record;
};
// Mirroring, loading and clearing all walk this table, but save() names each control itself, so a
// row added here needs a matching line there.
constexpr Field kTexts[] = {
    {"first_name_txt", "first_name"},
    {"middle_initial_txt", "middle_initial"},
    {"last_name_txt", "last_name"},
    {"address_txt", "address"},
    {"city_txt", "city"},
    {"zip_txt", "zip"},
    {"dob_month_txt", "dob_month"},
    {"dob_day_txt", "dob_day"},
    {"dob_year_txt", "dob_year"},
    {"license_number_txt", "license"},
};
// In the order of the number: register_buttons() moves the focus along this array and load_data()
// fills it from the split phone number.
const char *const kPhoneParts[] = {"phone1_txt", "phone2_txt", "phone3_txt"};
const QString kSaved = QStringLiteral("personal_save_message_mc");

// The state lists start on a row that says nothing is chosen yet, so that a cleared form
// really is empty and the next driver never sees the last one's state.
QList<cvn::ComboItem> state_rows() {
  // The empty value identifies this row; fill_lists() and reset() select it by passing an empty
  // string.
  QList<cvn::ComboItem> rows{{QStringLiteral("Select a state"), QString()}};
  for (const cvn::UsState &s : cvn::us_states())
    rows.append({s.state_name, s.state_code});
  return rows;
}

// An empty part becomes "01", "7" becomes "07", and two or more characters pass unchanged.
QString two_characters(const QString &part) {
  if (part.isEmpty()) return QStringLiteral("01");
  return part.size() == 1 ? QStringLiteral("0") + part : part;
}

} // namespace

cvn_personal::cvn_personal(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("personal_mc"), QStringLiteral("personal_mobile_mc"),
                       QStringLiteral("personal_bg_mc")) {
  // The pointers are taken by reference, so each call fills in two members. The code below, from
  // fill_lists() on, uses them without a null check.
  auto both_lists = [&](const char *name, cvn_combo *&landscape, cvn_combo *&portrait) {
    landscape = new cvn_combo(context, ref.child(QString::fromLatin1(name)), this);
    portrait = new cvn_combo(context, mobileRef.child(QString::fromLatin1(name)), this);
  };
  both_lists("state_cb", statebox, stateboxMobile);
  both_lists("issuing_state_cb", issuing_statebox, issuing_stateboxMobile);
  both_lists("gender_cb", genderbox, genderboxMobile);
  both_lists("certificate_2years_cb", certificate_2yearsbox, certificate_2yearsboxMobile);
  both_lists("clp_cdl_cb", clpcdlbox, clpcdlboxMobile);
  fill_lists();

  cvn::ScreenDef view = cvn::view_row("personal", "personal_mc", "personal_mobile_mc",
                                      "personal_bg_mc", cvn::ViewGroup::LoggedIn);
  view.background_under_logo = true;
  register_buttons();
  // Needs the portrait lists to exist, because it attaches to their open buttons, and has to run
  // before the on_show line below, which dereferences pan_.
  declare_pan();
  view.on_show = saved_form_on_show(kSaved, *pan_, /*clear_focus_in_landscape=*/true);
  context.catalog().add_view(std::move(view));
  cvn::MirroredForm form;
  form.landscape = QStringLiteral("personal_mc");
  form.portrait = QStringLiteral("personal_mobile_mc");
  for (const Field &f : kTexts)
    form.texts.push_back(QString::fromLatin1(f.control));
  for (const char *part : kPhoneParts)
    form.texts.push_back(QString::fromLatin1(part));
  form.lists = list_pairs();
  context.catalog().add_form(std::move(form));
  set_both_visible(kSaved, false);
}

// The soft keyboard would cover the license number; the portrait lists below it, Save and
// the backgrounds bring the layout back (the state list above it does not).
void cvn_personal::declare_pan() {
  // Rests under the header and rises to -0.3 of the portrait height, for example -300 on a screen
  // 1000 high.
  pan_ = new cvn::KeyboardPan(
      context_, mobileRef, [this] { return screens().get_header_height_portrait(); },
      [this] { return -0.3 * screens().get_portrait_height(); }, this);
  pan_->up_on_focus({QStringLiteral("license_number_txt")});
  QList<cvn::Control> taps{refBG, ref.child(QStringLiteral("bg_mc")),
                           mobileRef.child(QStringLiteral("bg_mc")),
                           mobileRef.child(QStringLiteral("save_mc"))};
  for (const cvn_combo *list :
       {genderboxMobile, issuing_stateboxMobile, clpcdlboxMobile, certificate_2yearsboxMobile})
    taps.append(list->control().child(QStringLiteral("open_mc"))); // after the list opens
  pan_->down_on_tap(taps);
}

bool cvn_personal::is_panned() const {
  return pan_->is_panned();
}

// Landscape first, portrait second in each pair, matching the landscape and portrait names of the
// mirrored form that receives them.
std::vector<std::pair<cvn_combo *, cvn_combo *>> cvn_personal::list_pairs() const {
  return {{statebox, stateboxMobile},
          {issuing_statebox, issuing_stateboxMobile},
          {genderbox, genderboxMobile},
          {certificate_2yearsbox, certificate_2yearsboxMobile},
          {clpcdlbox, clpcdlboxMobile}};
}

void cvn_personal::fill_lists() {
  // In each row the shown label comes first and the value second. The value is what the record is
  // matched against and what save() sends, so "Not sure" on screen is "Not Sure" in the data, and
  // a state is shown by name but kept by code.
  const struct {
    cvn_combo *landscape, *portrait;
    QList<cvn::ComboItem> rows;
    QString title, initial;
  } lists[] = {
      {statebox, stateboxMobile, state_rows(), QStringLiteral("State"), QString()},
      {issuing_statebox, issuing_stateboxMobile, state_rows(), QStringLiteral("Issuing state"),
       QString()},
      {genderbox,
       genderboxMobile,
       {{QStringLiteral("Male"), QStringLiteral("M")},
        {QStringLiteral("Female"), QStringLiteral("F")}},
       QStringLiteral("Your gender"),
       QStringLiteral("M")},
      {certificate_2yearsbox,
       certificate_2yearsboxMobile,
       {{QStringLiteral("Yes"), QStringLiteral("Yes")},
        {QStringLiteral("No"), QStringLiteral("No")},
        {QStringLiteral("Not sure"), QStringLiteral("Not Sure")}},
       QStringLiteral("Has your medical certificate ever been issued for less than 2 years?"),
       QStringLiteral("No")},
      {clpcdlbox,
       clpcdlboxMobile,
       {{QStringLiteral("Yes"), QStringLiteral("Yes")},
        {QStringLiteral("No"), QStringLiteral("No")}},
       QStringLiteral("Are you a CLP or CDL applicant or holder?"),
       QStringLiteral("No")},
  };
  for (const auto &list : lists) {
    for (cvn_combo *combo : {list.landscape, list.portrait}) {
      combo->load_data(list.rows);
      combo->set_title(list.title);
    }
    // Selects only after load_data() has supplied the rows, since the choice is made by a row's
    // value.
    set_both_lists(list.landscape, list.portrait, list.initial);
  }
}

// Sets both copies directly, so code that changes a list need not count on mirroring to carry the
// choice to the other layout.
void cvn_personal::set_both_lists(cvn_combo *landscape, cvn_combo *portrait, const QString &value) {
  landscape->set_selected(value);
  portrait->set_selected(value);
}

void cvn_personal::register_buttons() {
  cvn::TouchInput &touch = context_.touch();
  for (const cvn::Control &layout : {ref, mobileRef}) {
    touch.on_click(layout.child(QStringLiteral("save_mc")), [this](const auto &) { save(); });
    // A phone part that reaches three characters as the driver types hands the focus on to
    // the next part; the last part keeps it.
    for (int k = 0; k < 2; ++k) {
      // The loop stops at the second part because each part needs a next one. Both controls are
      // taken from the same layout, so the focus stays on the layout being typed in.
      const cvn::Control part = layout.child(QString::fromLatin1(kPhoneParts[k]));
      cvn::Control next = layout.child(QString::fromLatin1(kPhoneParts[k + 1]));
      touch.on_key_release(part, [part, next](int) mutable {
        if (part.text().size() == 3) next.focus();
      });
    }
  }
}

void cvn_personal::show() {
  screens().show_personal();
}

void cvn_personal::hide() {
  screens().hide_personal();
}

void cvn_personal::load_data() {
  const cvn::UserRecord &record = context_.user_record();
  for (const Field &f : kTexts)
    set_both_text(QString::fromLatin1(f.control), record.text(f.record));
  // A stored number with fewer than three parts leaves the remaining entries blank: "555-1234"
  // fills two and clears the third, so nothing of an earlier number stays behind.
  const QStringList phone = phone_parts(record.text("phone"));
  for (int k = 0; k < 3; ++k)
    set_both_text(QString::fromLatin1(kPhoneParts[k]), k < phone.size() ? phone[k] : QString());
  // A value that no row has leaves the list as it was.
  set_both_lists(statebox, stateboxMobile, record.text("state"));
  set_both_lists(issuing_statebox, issuing_stateboxMobile, record.text("issuing_state"));
  set_both_lists(genderbox, genderboxMobile, record.text("gender"));
  set_both_lists(certificate_2yearsbox, certificate_2yearsboxMobile,
                 record.text("certificate_2years"));
  set_both_lists(clpcdlbox, clpcdlboxMobile, record.text("clp_cdl"));
}

void cvn_personal::reset() {
  for (const Field &f : kTexts)
    set_both_text(QString::fromLatin1(f.control), {});
  for (const char *part : kPhoneParts)
    set_both_text(QString::fromLatin1(part), {});
  // The time comes from the context's clock, and the year is taken in local time.
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(context_.clock().now_ms());
  // The date parts are also in kTexts and were blanked by the loop above, so these defaults have
  // to follow it. They give the first of January of the current year.
  set_both_text(QStringLiteral("dob_day_txt"), QStringLiteral("01"));
  set_both_text(QStringLiteral("dob_month_txt"), QStringLiteral("01"));
  set_both_text(QStringLiteral("dob_year_txt"), QString::number(now.date().year()));
  set_both_lists(clpcdlbox, clpcdlboxMobile, QStringLiteral("No"));
  set_both_lists(certificate_2yearsbox, certificate_2yearsboxMobile, QStringLiteral("No"));
  // The state lists go back to "Select a state" and gender to its first choice, so the next
  // driver sees nothing of the last one.
  set_both_lists(statebox, stateboxMobile, QString());
  set_both_lists(issuing_statebox, issuing_stateboxMobile, QString());
  set_both_lists(genderbox, genderboxMobile, QStringLiteral("M"));
}

QStringList cvn_personal::phone_parts(const QString &phone) {
  // "555-123-4567" splits at its hyphens. An empty number gives a single empty part, which blanks
  // all three entries in load_data().
  QStringList parts = phone.split(QLatin1Char('-'));
  // Without hyphens the whole number would not fit the first part (three characters): it is
  // cut as the form groups digits, 3, 3 and the rest, so no digit is lost.
  if (parts.size() == 1 && phone.size() > 3) parts = {phone.left(3), phone.mid(3, 3), phone.mid(6)};
  return parts;
}

// Year "1980", month "3" and an empty day give "1980-03-01 00:00:00". The year goes in as typed,
// without padding.
QString cvn_personal::date_of_birth(const QString &year, const QString &month, const QString &day) {
  return year + QLatin1Char('-') + two_characters(month) + QLatin1Char('-') + two_characters(day) +
         QStringLiteral(" 00:00:00");
}

void cvn_personal::save() {
  // Reads the landscape layout only, and the lists below are likewise the landscape ones; what was
  // entered in portrait gets here through the mirrored form.
  auto typed = [this](const char *control) {
    return ref.child(QString::fromLatin1(control)).text();
  };
  cvn::net::PersonalFields f;
  f.first_name = typed("first_name_txt");
  f.middle_initial = typed("middle_initial_txt");
  f.last_name = typed("last_name_txt");
  f.address = typed("address_txt");
  f.city = typed("city_txt");
  f.state = statebox->selected_value();
  f.zip = typed("zip_txt");
  // The hyphens mark where phone_parts() will split, so the three entries come back as typed. They
  // are added even around empty entries, which keeps the positions: "--" splits into three empty
  // parts.
  f.phone = typed("phone1_txt") + QLatin1Char('-') + typed("phone2_txt") + QLatin1Char('-') +
            typed("phone3_txt");
  f.gender = genderbox->selected_value();
  f.dob = date_of_birth(typed("dob_year_txt"), typed("dob_month_txt"), typed("dob_day_txt"));
  f.license = typed("license_number_txt");
  f.issuing_state = issuing_statebox->selected_value();
  f.clp_cdl = clpcdlbox->selected_value();
  f.certificate_2years = certificate_2yearsbox->selected_value();
  // The cover goes up before the request and stays until handle_save_personal() hides it.
  context_.loading().show();
  // In portrait the tap's own pan trigger then takes the focus away and moves the layout
  // back down.
  context_.gateway().save_personal(f, context_.user_record().user_id());
}

void cvn_personal::handle_save_personal(const amf::Value &reply) {
  context_.loading().hide();
  // The reply goes into the user record, not into the form: load_data() is not called here, so the
  // entries keep what was typed.
  context_.user_record().replace_with_saved(reply);
  set_both_visible(kSaved, true);
}
