/*
 * Turns taps on the exam form's task items into requests to the screen manager. The constructor
 * finds the landscape panel, adds the menu's view row to the catalog, then walks one task table to
 * attach the tap handlers in both layouts. The handlers keep no state of their own.
 */
#include "cvn_exam_menu.h"

#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_catalog.h"
#include "shell/touch_input.h"

namespace {

using Handler = void (cvn_exam_menu::*)();

// Each task's item in the landscape panel and in the portrait screen; the portrait screen
// has no way back of its own (its header's menu leads to the dashboard).
struct Task {
  // `portrait` may be null for a task with no portrait item; `landscape` is looked up without a
  // check, so every row needs one.
  const char *landscape, *portrait;
  Handler handler;
};
constexpr Task kTasks[] = {
    {"back_mc", nullptr, &cvn_exam_menu::dashboard_click},
    {"personal_mc", "personal_info_mc", &cvn_exam_menu::personal_click},
    {"medical_history_mc", "medical_history_mc", &cvn_exam_menu::medical_history_click},
    {"qa_mc", "pass_qa_mc", &cvn_exam_menu::qa_click},
    {"signature_mc", "signature_mc", &cvn_exam_menu::signature_click},
    {"send_to_cme_mc", "send_to_cme_mc", &cvn_exam_menu::send_to_cme_click},
    {"print_form_mc", "download_form_button_mc", &cvn_exam_menu::print_form_click},
    {"capture_form_mc", "capture_mc", &cvn_exam_menu::capture_form_click},
    {"send_to_mc_mc", "send_to_mc_mc", &cvn_exam_menu::send_to_mc_click},
};

} // namespace

// The base gets an empty landscape name because the panel is nested in another layout. `ref` is
// therefore set here, and it has to be set before register_buttons() looks up children in it.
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
  // The row is moved into the catalog, so its fields must be filled in before this call.
  context.catalog().add_view(std::move(view));
  register_buttons();
}

void cvn_exam_menu::register_buttons() {
  cvn::TouchInput &touch = context_.touch();
  for (const Task &task : kTasks) {
    // The tap outlives this loop, so it captures its own copy of the member pointer.
    const Handler handler = task.handler;
    auto tap = [this, handler](const cvn::PointerInfo &) { (this->*handler)(); };
    touch.on_click(ref.child(QString::fromLatin1(task.landscape)), tap);
    // "personal_mc" is wired twice, as "personal_mc" in landscape and "personal_info_mc" in
    // portrait, while "back_mc" is wired once. The nine rows thus make 17 registrations.
    if (task.portrait) touch.on_click(mobileRef.child(QString::fromLatin1(task.portrait)), tap);
  }
}

void cvn_exam_menu::show() {
  screens().show_physical_menu();
}

void cvn_exam_menu::hide() {
  screens().hide_physical_menu();
}

void cvn_exam_menu::dashboard_click() {
  screens().show_dashboard();
}

void cvn_exam_menu::personal_click() {
  screens().show_personal();
}

void cvn_exam_menu::medical_history_click() {
  screens().show_medical_history();
}

void cvn_exam_menu::qa_click() {
  screens().show_qa();
}

void cvn_exam_menu::signature_click() {
  screens().show_signature();
}

void cvn_exam_menu::send_to_cme_click() {
  screens().show_send_to_cme();
}

void cvn_exam_menu::print_form_click() {
  screens().show_get_form();
}

void cvn_exam_menu::capture_form_click() {
  screens().show_capture_form();
}

void cvn_exam_menu::send_to_mc_click() {
  screens().show_send_to_mc();
}
