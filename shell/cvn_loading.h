// Drives the busy indicator through the screen manager. A fault or a failed remote call
// takes it away.
#pragma once

#include "net/client/reply_routes.h"
#include "shell/screen_controller.h"

class cvn_loading : public cvn::ScreenController, public cvn::net::FailureReplies {
  Q_OBJECT
public:
  explicit cvn_loading(cvn::ScreenContext &context);
  void show() override;
  void hide() override;
};
