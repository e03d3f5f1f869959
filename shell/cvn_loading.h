// Drives the busy indicator through the screen manager.
#pragma once

#include "shell/screen_controller.h"

class cvn_loading : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_loading(app_root &root);
  Q_INVOKABLE void show() override;
  Q_INVOKABLE void hide() override;
};
