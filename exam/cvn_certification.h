// Drives the medical certificate screen.
#pragma once

#include "net/client/reply_routes.h"
#include "shell/screen_controller.h"

class cvn_certification : public cvn::ScreenController, public cvn::net::CertificationReplies {
  Q_OBJECT
public:
  explicit cvn_certification(cvn::ScreenContext &context);

  // Reply handlers of the gateway.
  void handle_save_certification(const amf::Value &reply) override;
  void update_certification_hints();

  // The portrait layout is moved up for the soft keyboard; the screen manager clears it
  // when it shows the portrait layout again.
  bool is_panned = false;
};
