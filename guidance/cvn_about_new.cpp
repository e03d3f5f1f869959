#include "cvn_about_new.h"

#include "shell/screen_catalog.h"

namespace {
constexpr const char *kPanels[] = {"about_learn_more_mc", "medical_info_learn_more_mc",
                                   "helpful_reminders_learn_more_mc", "website_learn_more_mc",
                                   "disclaimer_learn_more_mc"};
constexpr const char *kDim = "popupbg_mc";
} // namespace

cvn_about_new::cvn_about_new(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("about_new_mc"),
                       QStringLiteral("about_new_mobile_mc"), QStringLiteral("about_new_bg_mc")) {
  cvn::ScreenDef view = cvn::view_row("about", "about_new_mc", "about_new_mobile_mc",
                                      "about_new_bg_mc", cvn::ViewGroup::LoggedOut);
  view.on_show = [this](bool) { hide_panels(); };
  context.catalog().add_view(std::move(view));
  register_buttons();
}

void cvn_about_new::hide_panels() {
  for (const char *panel : kPanels)
    set_both_visible(QString::fromLatin1(panel), false);
  set_both_visible(QString::fromLatin1(kDim), false);
}

void cvn_about_new::show_panel(const char *panel) {
  hide_panels();
  set_both_visible(QString::fromLatin1(panel), true);
  set_both_visible(QString::fromLatin1(kDim), true);
}

void cvn_about_new::show_medical_info() {
  show_panel("medical_info_learn_more_mc");
}

void cvn_about_new::show_reminders() {
  show_panel("helpful_reminders_learn_more_mc");
}

void cvn_about_new::show_website() {
  show_panel("website_learn_more_mc");
}

void cvn_about_new::show_disclaimer() {
  show_panel("disclaimer_learn_more_mc");
}
