// Drives sharing the form with a motor carrier.
#pragma once

#include "net/client/reply_routes.h"
#include "shell/screen_controller.h"

class cvn_send_to_mc : public cvn::ScreenController, public cvn::net::ShareReplies {
  Q_OBJECT
public:
  explicit cvn_send_to_mc(cvn::ScreenContext &context);

  // Reply handlers of the gateway.
  void handle_show(const amf::Value &reply) override;
};
