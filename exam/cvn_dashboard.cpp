#include "cvn_dashboard.h"

#include "shell/screen_catalog.h"

cvn_dashboard::cvn_dashboard(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("dashboard_mc"),
                       QStringLiteral("dashboard_mobile_mc"), QStringLiteral("dashboard_bg_mc")) {
  cvn::ScreenDef view = cvn::view_row(
      "dashboard", "dashboard_mc", "dashboard_mobile_mc", "dashboard_bg_mc",
      cvn::ViewGroup::LoggedIn, cvn::fits::under_logo_left,
      {1, cvn::FitRule::Limit::Screen, 0, cvn::FitRule::Left::Zero, cvn::FitRule::Top::Header});
  view.hides_both_groups = true;
  context.catalog().add_view(std::move(view));
  register_buttons();
}
