// Drives the about view and its learn-more panels.
#pragma once

#include "shell/screen_controller.h"

class cvn_about_new : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_about_new(app_root &root);
  Q_INVOKABLE void hide_panels();
};
