#include "cvn_clearance.h"

#include "shell/screen_catalog.h"

cvn_clearance::cvn_clearance(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("clearance_mc"),
                       QStringLiteral("clearance_mobile_mc"), QStringLiteral("clearance_bg_mc")) {
  cvn::ScreenDef popup = cvn::popup_row(
      "clearance", "clearance_mc", "clearance_mobile_mc", "clearance_bg_mc",
      {1, cvn::FitRule::Limit::None, 0, cvn::FitRule::Left::Zero, cvn::FitRule::Top::Zero},
      {1, cvn::FitRule::Limit::None, 0, cvn::FitRule::Left::Zero, cvn::FitRule::Top::Zero});
  popup.landscape_pane = QStringLiteral("clearance_scrollpane_sp");
  popup.portrait_pane = QStringLiteral("clearance_scrollpane_mobile_sp");
  popup.landscape_pane_share = popup.portrait_pane_share = 1; // right under the layout
  context.catalog().add_popup(std::move(popup));
  register_buttons();
}

void cvn_clearance::handle_get_clearance_letters(const amf::Value &) {}
