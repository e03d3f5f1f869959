// Drives the header links of the landscape logo bar. The link of the page on screen wears its
// "you are here" look (look 2), the others look 1.
#pragma once

#include "shell/screen_controller.h"

#include <functional>
#include <vector>

class cvn_floating_links : public cvn::ScreenController {
  Q_OBJECT
public:
  // `sign_out` is the login's logout.
  cvn_floating_links(cvn::ScreenContext &context, std::function<void()> sign_out);

  // The links of a signed-in driver (sign-out, dashboard) or a signed-out one (login,
  // register, about).
  void show_signed_in();
  void show_signed_out();

  // Each sets the visibility of its one link.
  void show_login() { set_link_visible("login_mc", true); }
  void hide_login() { set_link_visible("login_mc", false); }
  void show_register() { set_link_visible("register_mc", true); }
  void hide_register() { set_link_visible("register_mc", false); }
  void show_about() { set_link_visible("about_mc", true); }
  void hide_about() { set_link_visible("about_mc", false); }
  void show_signout() { set_link_visible("signout_mc", true); }
  void hide_signout() { set_link_visible("signout_mc", false); }
  void show_dashboard() { set_link_visible("dashboard_mc", true); }
  void hide_dashboard() { set_link_visible("dashboard_mc", false); }

  void login_click();
  void register_click();
  void about_click();
  void dashboard_click();
  void signout_click();

protected:
  void register_buttons() override;

private:
  // A link and both layouts of the view it leads to.
  struct Page {
    cvn::Control link, landscape, portrait;
  };
  void mark_current_page();
  void set_link_visible(const char *link, bool shown);

  std::vector<Page> pages_;
  std::function<void()> sign_out_;
};
