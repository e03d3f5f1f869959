// Drives the mobile menu opened from the portrait header: one item set for a signed-out
// driver, one for a signed-in one.
#pragma once

#include "shell/screen_controller.h"

#include <functional>

namespace cvn {
class AboutPanels;
}

class cvn_mobile_menu : public cvn::ScreenController {
  Q_OBJECT
public:
  // `about` opens the about view's panels; `sign_out` is the login's logout.
  cvn_mobile_menu(cvn::ScreenContext &context, cvn::AboutPanels &about,
                  std::function<void()> sign_out);

  void show_menu();
  void hide_menu();
  // The signed-in item set shows and the signed-out one hides, or the reverse.
  void show_logged_in_menu();
  void show_logged_out_menu();

  void menu_open_click();
  void menu_close_click();
  // Signed-out items: each closes the menu first. The panel items show the about view
  // before they open their panel, since showing the view closes its panels.
  void signin_click();
  void register_click();
  void about_click();
  void medical_info_click();
  void reminders_click();
  void website_click();
  void disclaimer_click();
  // Signed-in items: each hides the exam menu and closes the menu before it goes on.
  void dashboard_click();
  void things_you_should_know_click();
  void current_certification_click();
  void your_dot_form_click();
  void find_examiner_click();
  void signout_click();
  // What the find-examiner item opens: the examiner search's `show`.
  void bind_find_examiners(std::function<void()> find) { find_examiners_ = std::move(find); }

protected:
  void register_buttons() override;

private:
  void leave_signed_in_menu();

  cvn::AboutPanels &about_;
  std::function<void()> sign_out_;
  std::function<void()> find_examiners_;
};
