// Drives the signature screen.
#pragma once

#include "shell/screen_controller.h"

class cvn_signature : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_signature(cvn::ScreenContext &context);
};
