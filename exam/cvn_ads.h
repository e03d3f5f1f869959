// Drives the dashboard banner.
#pragma once

#include "shell/screen_controller.h"

class cvn_ads : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_ads(cvn::ScreenContext &context);
};
