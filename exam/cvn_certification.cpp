#include "cvn_certification.h"

cvn_certification::cvn_certification(app_root &root)
    : ScreenController(root, QStringLiteral("certification_mc"), QStringLiteral("certification_mobile_mc"), QStringLiteral("certification_bg_mc")) {
  register_buttons();
}

void cvn_certification::handle_save_certification(const amf::Value &) {}

void cvn_certification::update_certification_hints() {}
