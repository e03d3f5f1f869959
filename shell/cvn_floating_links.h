// Drives the header links of the landscape logo bar.
#pragma once

#include "shell/screen_controller.h"

class cvn_floating_links : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_floating_links(cvn::ScreenContext &context);
};
