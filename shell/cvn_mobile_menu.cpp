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

void cvn_mobile_menu::show_logged_in_menu() {
  ref.child(QStringLiteral("menu_logged_in_mc")).show();
  ref.child(QStringLiteral("menu_logged_out_mc")).hide();
}

void cvn_mobile_menu::show_logged_out_menu() {
  ref.child(QStringLiteral("menu_logged_in_mc")).hide();
  ref.child(QStringLiteral("menu_logged_out_mc")).show();
}
