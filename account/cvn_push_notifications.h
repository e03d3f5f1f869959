// Registers the device for push notifications and tags it with the user.
#pragma once

#include "shell/screen_controller.h"

class cvn_push_notifications : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_push_notifications(cvn::ScreenContext &context);
};
