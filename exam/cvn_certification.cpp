/*
 * Keeps the landscape and portrait copies of one twelve-field form in step with the user record.
 * Loading writes the record into both copies, while saving reads the landscape copy alone and
 * sends it through the gateway. The reply comes back to handle_save_certification, which makes it
 * the new record and shows the confirmation. The hint marks are worked out from the landscape
 * text, so they have to be updated after that text changes.
 */
#include "cvn_certification.h"

#include "net/client/cvn_amfphp.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_loading.h"
#include "shell/keyboard_pan.h"
#include "shell/screen_catalog.h"
#include "shell/touch_input.h"

namespace {

// The twelve fields in the order save_certification sends them, with their record names.
struct Field {
  const char *control;
  const char *record;
};
// Drives loading, resetting and the list of mirrored texts. save() names the same controls again
// by hand, so a field added or moved here has to be changed there too.
constexpr Field kFields[] = {
    {"last_exam_day_txt", "last_exam_day"},       {"last_exam_month_txt", "last_exam_month"},
    {"last_exam_year_txt", "last_exam_year"},     {"expiration_day_txt", "expiration_day"},
    {"expiration_month_txt", "expiration_month"}, {"expiration_year_txt", "expiration_year"},
    {"examiner_name_txt", "examiner_name"},       {"examiner_address_txt", "examiner_address"},
    {"examiner_city_txt", "examiner_city"},       {"examiner_state_txt", "examiner_state"},
    {"examiner_zip_txt", "examiner_zip"},         {"examiner_phone_txt", "examiner_phone"},
};

const QString kSaved = QStringLiteral("certification_save_message_mc");

} // namespace

cvn_certification::cvn_certification(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("certification_mc"),
                       QStringLiteral("certification_mobile_mc"),
                       QStringLiteral("certification_bg_mc")) {
  cvn::ScreenDef view =
      cvn::view_row("certification", "certification_mc", "certification_mobile_mc",
                    "certification_bg_mc", cvn::ViewGroup::LoggedIn);
  view.background_under_logo = true;
  // A virtual call made from a constructor runs this class's own version, even if a subclass
  // overrides it.
  register_buttons();
  // Has to come before the next line, which dereferences pan_; until then it is null.
  declare_pan();
  view.on_show = saved_form_on_show(kSaved, *pan_, /*clear_focus_in_landscape=*/false);
  context.catalog().add_view(std::move(view));
  cvn::MirroredForm form;
  form.landscape = QStringLiteral("certification_mc");
  form.portrait = QStringLiteral("certification_mobile_mc");
  for (const Field &f : kFields)
    form.texts.push_back(f.control);
  // The hints follow the landscape copy, so they are updated after the copy.
  form.after_copy = [this] { update_certification_hints(); };
  context.catalog().add_form(std::move(form));
  set_both_visible(kSaved, false);
}

// The soft keyboard would cover the lower examiner fields.
void cvn_certification::declare_pan() {
  // Both distances are functions, worked out when asked for and not at construction, so they
  // follow the screen's current measures. With a portrait height of 1000 the second one gives
  // -300.
  pan_ = new cvn::KeyboardPan(
      context_, mobileRef, [this] { return screens().get_header_height_portrait(); },
      [this] { return -0.3 * screens().get_portrait_height(); }, this);
  // The six date fields are in neither focus list, so focusing one of them requests no move by
  // itself.
  pan_->up_on_focus({QStringLiteral("examiner_phone_txt"), QStringLiteral("examiner_city_txt"),
                     QStringLiteral("examiner_state_txt"), QStringLiteral("examiner_zip_txt")});
  pan_->down_on_focus(
      {QStringLiteral("examiner_name_txt"), QStringLiteral("examiner_address_txt")});
  pan_->down_on_tap({refBG, ref.child(QStringLiteral("certification_bg_mc")),
                     mobileRef.child(QStringLiteral("bg_mc")), ref.child(QStringLiteral("save_mc")),
                     mobileRef.child(QStringLiteral("save_mc"))});
}

bool cvn_certification::is_panned() const {
  return pan_->is_panned();
}

void cvn_certification::register_buttons() {
  cvn::TouchInput &touch = context_.touch();
  for (const cvn::Control &layout : {ref, mobileRef})
    touch.on_click(layout.child(QStringLiteral("save_mc")), [this](const auto &) { save(); });
}

void cvn_certification::show() {
  screens().show_certification();
}

void cvn_certification::hide() {
  screens().show_dashboard();
}

void cvn_certification::load_data() {
  const cvn::UserRecord &record = context_.user_record();
  // The control and record names differ only by the _txt ending, but the table pairs them
  // explicitly and nothing is derived from the name.
  for (const Field &f : kFields)
    set_both_text(QString::fromLatin1(f.control), record.text(f.record));
  update_certification_hints();
}

void cvn_certification::reset() {
  for (const Field &f : kFields)
    set_both_text(QString::fromLatin1(f.control), {});
}

void cvn_certification::save() {
  auto typed = [this](const char *control) {
    return ref.child(QString::fromLatin1(control)).text();
  };
  // The values are matched to the members by position and all have the same type, so swapping day
  // and month here would still compile and would store the wrong date. The order is day, month,
  // year, unlike the month-first hint table below.
  const cvn::net::CertificationFields fields{
      typed("last_exam_day_txt"),  typed("last_exam_month_txt"),  typed("last_exam_year_txt"),
      typed("expiration_day_txt"), typed("expiration_month_txt"), typed("expiration_year_txt"),
      typed("examiner_name_txt"),  typed("examiner_address_txt"), typed("examiner_city_txt"),
      typed("examiner_state_txt"), typed("examiner_zip_txt"),     typed("examiner_phone_txt")};
  context_.loading().show();
  // The tap's own pan trigger then takes the focus away and moves the layout back down.
  context_.gateway().save_certification(fields, context_.user_record().user_id());
}

void cvn_certification::handle_save_certification(const amf::Value &reply) {
  context_.loading().hide();
  // The reply replaces the record before the confirmation appears. The text fields are not filled
  // again from it here, so they keep what was typed.
  context_.user_record().replace_with_saved(reply);
  set_both_visible(kSaved, true);
}

void cvn_certification::update_certification_hints() {
  // Each hint mark shows, on both layouts, exactly while the landscape copy of its field is
  // empty.
  static const std::pair<const char *, const char *> kHints[] = {
      {"last_exam_month_txt", "exam_month_hint_mc"}, {"last_exam_day_txt", "exam_day_hint_mc"},
      {"last_exam_year_txt", "exam_year_hint_mc"},   {"expiration_month_txt", "exp_month_hint_mc"},
      {"expiration_day_txt", "exp_day_hint_mc"},     {"expiration_year_txt", "exp_year_hint_mc"},
      {"examiner_state_txt", "state_hint_mc"}};
  // Only an empty text counts as missing: a single space in the state field already hides
  // state_hint_mc.
  for (const auto &[field, hint] : kHints)
    set_both_visible(QString::fromLatin1(hint),
                     ref.child(QString::fromLatin1(field)).text().isEmpty());
}
