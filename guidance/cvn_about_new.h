// Drives the about view and its learn-more panels.
#pragma once

#include "shell/screen_controller.h"

class cvn_about_new : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_about_new(cvn::ScreenContext &context);
  void hide_panels();
};
