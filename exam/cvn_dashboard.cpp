#include "cvn_dashboard.h"

cvn_dashboard::cvn_dashboard(app_root &root)
    : ScreenController(root, QStringLiteral("dashboard_mc"), QStringLiteral("dashboard_mobile_mc"), QStringLiteral("dashboard_bg_mc")) {
  register_buttons();
}
