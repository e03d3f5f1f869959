// Drives the photographing and upload of the completed paper form.
#pragma once

#include "shell/screen_controller.h"

class cvn_capture_form : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_capture_form(cvn::ScreenContext &context);
};
