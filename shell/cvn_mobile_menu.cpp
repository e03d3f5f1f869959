#include "cvn_mobile_menu.h"

cvn_mobile_menu::cvn_mobile_menu(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("mobile_menu_mc"), QStringLiteral(""),
                       QStringLiteral("")) {
  context.attach(*this);
  register_buttons();
}

void cvn_mobile_menu::hide_menu() {
  ref.hide();
}
