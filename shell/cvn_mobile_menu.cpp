/*
 * Turns taps in the portrait menu into screen changes. One table maps item names to handlers, and
 * the constructor wires both item sets at once, whichever of them is showing. Handlers that lead
 * elsewhere close the menu first, then call the screen manager, the about panels or a callback
 * supplied from outside.
 */
#include "cvn_mobile_menu.h"

#include "shell/about_panels.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/touch_input.h"

namespace {

using Handler = void (cvn_mobile_menu::*)();

// An item's instance name, looked up under the menu's own layout, and the handler its tap runs.
struct Item {
  const char *name;
  Handler handler;
};
constexpr Item kItems[] = {
    // signed out
    {"sigin_mc", &cvn_mobile_menu::signin_click},
    {"register_mc", &cvn_mobile_menu::register_click},
    {"about_mc", &cvn_mobile_menu::about_click},
    {"medical_info_mc", &cvn_mobile_menu::medical_info_click},
    {"reminders_mc", &cvn_mobile_menu::reminders_click},
    {"website_mc", &cvn_mobile_menu::website_click},
    {"disclaimer_mc", &cvn_mobile_menu::disclaimer_click},
    // signed in
    {"dashboard_mc", &cvn_mobile_menu::dashboard_click},
    {"things_you_should_know_mc", &cvn_mobile_menu::things_you_should_know_click},
    {"my_current_certification_mc", &cvn_mobile_menu::current_certification_click},
    {"your_form_button_mc", &cvn_mobile_menu::your_dot_form_click},
    {"find_examiner_mc", &cvn_mobile_menu::find_examiner_click},
    {"signout_mc", &cvn_mobile_menu::signout_click},
    // the panel's own close control
    {"close_mc", &cvn_mobile_menu::menu_close_click},
};

} // namespace

cvn_mobile_menu::cvn_mobile_menu(cvn::ScreenContext &context, cvn::AboutPanels &about,
                                 std::function<void()> sign_out)
    : ScreenController(context, QStringLiteral("mobile_menu_mc"), QStringLiteral(""),
                       QStringLiteral("")),
      about_(about), sign_out_(std::move(sign_out)) {
  context.attach(*this);
  register_buttons();
}

void cvn_mobile_menu::register_buttons() {
  cvn::TouchInput &touch = context_.touch();
  // The opening icon sits in the portrait header, outside this menu's layout, so it is fetched
  // from the context and has no row in the table.
  touch.on_click(context_.instance(QStringLiteral("header_portrait_mc"))
                     .child(QStringLiteral("mobile_menu_icon_mc")),
                 [this](const cvn::PointerInfo &) { menu_open_click(); });
  for (const Item &item : kItems) {
    // The pointer is copied into the tap, which runs long after the loop has ended.
    const Handler handler = item.handler;
    touch.on_click(ref.child(QString::fromLatin1(item.name)),
                   [this, handler](const cvn::PointerInfo &) { (this->*handler)(); });
  }
}

// The menu is shown and hidden directly on its own control, without going through the screen
// manager.
void cvn_mobile_menu::show_menu() {
  ref.show();
}

void cvn_mobile_menu::hide_menu() {
  ref.hide();
}

// Only swaps the item sets; it does not open the menu, so it can be called while the menu is
// closed.
void cvn_mobile_menu::show_logged_in_menu() {
  ref.child(QStringLiteral("menu_logged_in_mc")).show();
  ref.child(QStringLiteral("menu_logged_out_mc")).hide();
}

void cvn_mobile_menu::show_logged_out_menu() {
  ref.child(QStringLiteral("menu_logged_in_mc")).hide();
  ref.child(QStringLiteral("menu_logged_out_mc")).show();
}

void cvn_mobile_menu::menu_open_click() {
  show_menu();
}

void cvn_mobile_menu::menu_close_click() {
  hide_menu();
}

void cvn_mobile_menu::signin_click() {
  hide_menu();
  screens().show_login();
}

void cvn_mobile_menu::register_click() {
  hide_menu();
  screens().show_register();
}

void cvn_mobile_menu::about_click() {
  hide_menu();
  screens().show_about();
}

// about_click() already closes the menu and shows the view, so only the panel is left to open
// here.
void cvn_mobile_menu::medical_info_click() {
  about_click();
  about_.show_medical_info();
}

void cvn_mobile_menu::reminders_click() {
  about_click();
  about_.show_reminders();
}

void cvn_mobile_menu::website_click() {
  about_click();
  about_.show_website();
}

void cvn_mobile_menu::disclaimer_click() {
  about_click();
  about_.show_disclaimer();
}

// Shared first step of the signed-in items that lead to a view or to the examiner search. It takes
// down the exam menu as well, which would otherwise not be hidden by this class.
void cvn_mobile_menu::leave_signed_in_menu() {
  screens().hide_physical_menu();
  hide_menu();
}

void cvn_mobile_menu::dashboard_click() {
  leave_signed_in_menu();
  screens().show_dashboard();
}

void cvn_mobile_menu::things_you_should_know_click() {
  leave_signed_in_menu();
  screens().show_things_you_should_know();
}

void cvn_mobile_menu::current_certification_click() {
  leave_signed_in_menu();
  screens().show_certification();
}

void cvn_mobile_menu::your_dot_form_click() {
  leave_signed_in_menu();
  // The exam menu was hidden one step earlier and is now asked for again; in the reverse order it
  // would end up hidden.
  screens().show_physical_menu();
}

void cvn_mobile_menu::find_examiner_click() {
  leave_signed_in_menu();
  // The callback is bound after construction. Until then it is empty, and a tap only closes the
  // menus.
  if (find_examiners_) find_examiners_();
}

void cvn_mobile_menu::signout_click() {
  // Unlike the other signed-in items, this one leaves the exam menu alone and closes just the
  // mobile menu.
  hide_menu();
  if (sign_out_) sign_out_();
}
