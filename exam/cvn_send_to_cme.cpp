#include "cvn_send_to_cme.h"

cvn_send_to_cme::cvn_send_to_cme(app_root &root)
    : ScreenController(root, QStringLiteral("send_to_cme_mc"), QStringLiteral("send_to_cme_mobile_mc"), QStringLiteral("send_to_cme_bg_mc")) {
  register_buttons();
}

void cvn_send_to_cme::handle_show(const amf::Value &) {}
