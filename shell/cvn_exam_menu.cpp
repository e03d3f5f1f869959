#include "cvn_exam_menu.h"

cvn_exam_menu::cvn_exam_menu(app_root &root)
    : ScreenController(root, QStringLiteral("exam_menu_mc"), QStringLiteral("dot_form_mc"), QStringLiteral("dot_form_bg_mc")) {
  register_buttons();
}
