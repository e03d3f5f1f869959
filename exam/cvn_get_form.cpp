#include "cvn_get_form.h"

cvn_get_form::cvn_get_form(app_root &root)
    : ScreenController(root, QStringLiteral("get_form_mc"), QStringLiteral("get_form_mobile_mc"), QStringLiteral("get_form_bg_mc")) {
  register_buttons();
}
