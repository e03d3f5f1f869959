#include "cvn_certification.h"

#include "shell/screen_catalog.h"

cvn_certification::cvn_certification(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("certification_mc"),
                       QStringLiteral("certification_mobile_mc"),
                       QStringLiteral("certification_bg_mc")) {
  cvn::ScreenDef view =
      cvn::view_row("certification", "certification_mc", "certification_mobile_mc",
                    "certification_bg_mc", cvn::ViewGroup::LoggedIn);
  view.background_under_logo = true;
  view.on_show = undo_pan_on_show(is_panned, /*clear_focus_in_landscape=*/false);
  context.catalog().add_view(std::move(view));
  context.catalog().add_form(
      {.landscape = "certification_mc",
       .portrait = "certification_mobile_mc",
       .texts = {"last_exam_day_txt", "last_exam_month_txt", "last_exam_year_txt",
                 "expiration_day_txt", "expiration_month_txt", "expiration_year_txt",
                 "examiner_name_txt", "examiner_address_txt", "examiner_city_txt",
                 "examiner_state_txt", "examiner_zip_txt", "examiner_phone_txt"},
       // The hints follow the landscape copy, so they are updated after the copy.
       .after_copy = [this] { update_certification_hints(); }});
  register_buttons();
}

void cvn_certification::handle_save_certification(const amf::Value &) {}

void cvn_certification::update_certification_hints() {
  // Each hint mark shows, on both layouts, exactly while the landscape copy of its field is
  // empty.
  static const std::pair<const char *, const char *> kHints[] = {
      {"last_exam_month_txt", "exam_month_hint_mc"}, {"last_exam_day_txt", "exam_day_hint_mc"},
      {"last_exam_year_txt", "exam_year_hint_mc"},   {"expiration_month_txt", "exp_month_hint_mc"},
      {"expiration_day_txt", "exp_day_hint_mc"},     {"expiration_year_txt", "exp_year_hint_mc"},
      {"examiner_state_txt", "state_hint_mc"}};
  for (const auto &[field, hint] : kHints) {
    const bool empty = ref.child(QString::fromLatin1(field)).text().isEmpty();
    auto [landscape, portrait] = both(QString::fromLatin1(hint));
    landscape.set_visible(empty);
    portrait.set_visible(empty);
  }
}
