#include "cvn_mobile_menu.h"

cvn_mobile_menu::cvn_mobile_menu(app_root &root)
    : ScreenController(root, QStringLiteral("mobile_menu_mc"), QStringLiteral(""), QStringLiteral("")) {
  register_buttons();
}

void cvn_mobile_menu::hide_menu() {
  ref.hide();
}
