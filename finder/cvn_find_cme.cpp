#include "cvn_find_cme.h"

#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combo.h"
#include "shell/screen_catalog.h"

cvn_find_cme::cvn_find_cme(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("find_cme_list_mc"),
                       QStringLiteral("find_cme_list_mobile_mc"),
                       QStringLiteral("find_cme_list_bg_mc")) {
  const QString state = QStringLiteral("location_panel_mc/state_cb");
  statebox = new cvn_combo(
      context, context.instance(QStringLiteral("find_cme_list_change_location_mc")).at(state),
      this);
  stateboxMobile = new cvn_combo(
      context,
      context.instance(QStringLiteral("find_cme_list_change_location_mobile_mc")).at(state), this);
  cvn::ScreenCatalog &catalog = context.catalog();
  cvn::ScreenDef list =
      cvn::view_row("find-cme-list", "find_cme_list_mc", "find_cme_list_mobile_mc",
                    "find_cme_list_bg_mc", cvn::ViewGroup::LoggedIn, cvn::fits::under_logo_left);
  list.background_under_logo = true;
  list.landscape_pane = QStringLiteral("find_cme_scrollpane_sp");
  list.portrait_pane = QStringLiteral("find_cme_scrollpane_mobile_sp");
  // The landscape bar holds the change-location button, a 48 dp target on a small phone.
  list.landscape_pane_share = 0.22;
  list.portrait_pane_share = 0.10;
  // Leaving the list closes the change-location popup over it for good.
  list.on_hide = [this] { screens().hide_find_cme_change_location(); };
  catalog.add_view(std::move(list));
  cvn::ScreenDef change_location =
      cvn::popup_row("find-cme-change-location", "find_cme_list_change_location_mc",
                     "find_cme_list_change_location_mobile_mc", "find_cme_list_mobile_bg_mc",
                     cvn::fits::under_logo, cvn::fits::under_header);
  change_location.portrait_placed_as = QStringLiteral("find_cme_list_mobile_mc");
  change_location.background_under_logo = true; // the examiner list's second background
  catalog.add_popup(std::move(change_location));
  // Kept within the room under the logo bar: the popup stands just under it, so a height up
  // to the whole screen would put its lower part below the bottom edge.
  catalog.add_popup(cvn::popup_row(
      "find-cme-details", "find_cme_details_mc", "find_cme_details_mobile_mc",
      "find_cme_details_bg_mc",
      {0.95, cvn::FitRule::Limit::UnderLogo, 0, cvn::FitRule::Left::Zero, cvn::FitRule::Top::Logo},
      {0.95, cvn::FitRule::Limit::None, 0, cvn::FitRule::Left::Zero, cvn::FitRule::Top::Header}));
  catalog.add_form({.landscape = "find_cme_list_change_location_mc",
                    .portrait = "find_cme_list_change_location_mobile_mc",
                    .texts = {"location_panel_mc/city_txt"},
                    .lists = {{statebox, stateboxMobile}}});
  register_buttons();
}

void cvn_find_cme::handle_get_cme_list(const amf::Value &) {}

void cvn_find_cme::handle_get_lat_long(const amf::Value &) {}
