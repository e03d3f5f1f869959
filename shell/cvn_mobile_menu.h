// Drives the mobile menu opened from the portrait header.
#pragma once

#include "shell/screen_controller.h"

class cvn_mobile_menu : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_mobile_menu(cvn::ScreenContext &context);
  void hide_menu();
  // The signed-in item set shows and the signed-out one hides, or the reverse.
  void show_logged_in_menu();
  void show_logged_out_menu();
};
