#include "cvn_medical_history.h"

cvn_medical_history::cvn_medical_history(app_root &root)
    : ScreenController(root, QStringLiteral("medical_history_mc"), QStringLiteral("medical_history_mobile_mc"), QStringLiteral("medical_history_bg_mc")) {
  register_buttons();
}

void cvn_medical_history::handle_save_medical_history(const amf::Value &) {}
