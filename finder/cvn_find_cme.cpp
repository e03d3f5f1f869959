#include "cvn_find_cme.h"

#include "app/app_root.h"
#include "shell/cvn_combo.h"

cvn_find_cme::cvn_find_cme(app_root &root)
    : ScreenController(root, QStringLiteral("find_cme_list_mc"), QStringLiteral("find_cme_list_mobile_mc"), QStringLiteral("find_cme_list_bg_mc")) {
  const QString state = QStringLiteral("location_panel_mc/state_cb");
  statebox = new cvn_combo(
      root, root.instance(QStringLiteral("find_cme_list_change_location_mc")).at(state), this);
  stateboxMobile = new cvn_combo(
      root, root.instance(QStringLiteral("find_cme_list_change_location_mobile_mc")).at(state),
      this);
  register_buttons();
}

void cvn_find_cme::handle_get_cme_list(const amf::Value &) {}

void cvn_find_cme::handle_get_lat_long(const amf::Value &) {}
