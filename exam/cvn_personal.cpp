#include "cvn_personal.h"

cvn_personal::cvn_personal(app_root &root)
    : ScreenController(root, QStringLiteral("personal_mc"), QStringLiteral("personal_mobile_mc"), QStringLiteral("personal_bg_mc")) {
  register_buttons();
}

void cvn_personal::handle_save_personal(const amf::Value &) {}
