// Drives the header links of the landscape logo bar. The link of the page on screen wears its
// "you are here" look (look 2), the others look 1.
#pragma once

#include "shell/screen_controller.h"

#include <vector>

class cvn_floating_links : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_floating_links(cvn::ScreenContext &context);

  // The links of a signed-in driver (sign-out, dashboard) or a signed-out one (login,
  // register, about).
  void show_signed_in();
  void show_signed_out();

private:
  // A link and both layouts of the view it leads to.
  struct Page {
    cvn::Control link, landscape, portrait;
  };
  void mark_current_page();

  std::vector<Page> pages_;
};
