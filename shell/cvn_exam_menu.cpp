#include "cvn_exam_menu.h"

#include "shell/screen_catalog.h"

cvn_exam_menu::cvn_exam_menu(cvn::ScreenContext &context)
    : ScreenController(context, {}, QStringLiteral("dot_form_mc"),
                       QStringLiteral("dot_form_bg_mc")) {
  // In landscape the menu is a panel inside the dashboard layout, over its background.
  ref = context.instance(QStringLiteral("dashboard_mc")).child(QStringLiteral("exam_menu_mc"));
  cvn::ScreenDef view = cvn::view_row("exam-form", "exam_menu_mc", "dot_form_mc", "dot_form_bg_mc",
                                      cvn::ViewGroup::LoggedIn);
  view.landscape_parent = QStringLiteral("dashboard_mc");
  view.landscape_background = QStringLiteral("dashboard_bg_mc");
  view.background_is_portrait_screen = true;
  context.catalog().add_view(std::move(view));
  register_buttons();
}
