// Drives the get-form view: e-mailing or downloading the completed form.
#pragma once

#include "shell/screen_controller.h"

class cvn_get_form : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_get_form(cvn::ScreenContext &context);
};
