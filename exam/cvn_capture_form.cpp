#include "cvn_capture_form.h"

cvn_capture_form::cvn_capture_form(app_root &root)
    : ScreenController(root, QStringLiteral("capture_form_mc"), QStringLiteral("capture_form_mobile_mc"), QStringLiteral("capture_form_bg_mc")) {
  register_buttons();
}
