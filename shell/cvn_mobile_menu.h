// Drives the mobile menu opened from the portrait header.
#pragma once

#include "shell/screen_controller.h"

class cvn_mobile_menu : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_mobile_menu(cvn::ScreenContext &context);
  Q_INVOKABLE void hide_menu();
};
