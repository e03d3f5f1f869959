#include "cvn_clearance.h"

cvn_clearance::cvn_clearance(app_root &root)
    : ScreenController(root, QStringLiteral("clearance_mc"), QStringLiteral("clearance_mobile_mc"), QStringLiteral("clearance_bg_mc")) {
  register_buttons();
}

void cvn_clearance::handle_get_clearance_letters(const amf::Value &) {}
