// Drives the things-you-should-know view.
#pragma once

#include "shell/screen_controller.h"

class cvn_things_you_should_know_new : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_things_you_should_know_new(cvn::ScreenContext &context);
};
