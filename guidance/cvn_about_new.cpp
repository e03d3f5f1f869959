#include "cvn_about_new.h"

#include "shell/screen_catalog.h"

cvn_about_new::cvn_about_new(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("about_new_mc"),
                       QStringLiteral("about_new_mobile_mc"), QStringLiteral("about_new_bg_mc")) {
  cvn::ScreenDef view = cvn::view_row("about", "about_new_mc", "about_new_mobile_mc",
                                      "about_new_bg_mc", cvn::ViewGroup::LoggedOut);
  view.on_show = [this](bool) { hide_panels(); };
  context.catalog().add_view(std::move(view));
  register_buttons();
}

void cvn_about_new::hide_panels() {}
