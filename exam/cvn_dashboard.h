// Drives the dashboard and its to-do list.
#pragma once

#include "shell/screen_controller.h"

class cvn_dashboard : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_dashboard(cvn::ScreenContext &context);
};
