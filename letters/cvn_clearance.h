// Drives the clearance letters of a condition category.
#pragma once

#include "shell/screen_controller.h"

#include "net/client/reply_routes.h"

class cvn_clearance : public cvn::ScreenController, public cvn::net::ClearanceReplies {
  Q_OBJECT
public:
  explicit cvn_clearance(cvn::ScreenContext &context);

  // Reply handlers of the gateway.
  void handle_get_clearance_letters(const amf::Value &reply) override;
};
