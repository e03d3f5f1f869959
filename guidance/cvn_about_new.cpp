#include "cvn_about_new.h"

cvn_about_new::cvn_about_new(app_root &root)
    : ScreenController(root, QStringLiteral("about_new_mc"), QStringLiteral("about_new_mobile_mc"), QStringLiteral("about_new_bg_mc")) {
  register_buttons();
}

void cvn_about_new::hide_panels() {}
