#include "cvn_send_to_mc.h"

cvn_send_to_mc::cvn_send_to_mc(app_root &root)
    : ScreenController(root, QStringLiteral("send_to_mc_mc"), QStringLiteral("send_to_mc_mobile_mc"), QStringLiteral("send_to_mc_bg_mc")) {
  register_buttons();
}

void cvn_send_to_mc::handle_show(const amf::Value &) {}
