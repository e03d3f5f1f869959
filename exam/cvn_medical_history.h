// Drives the medical history screen.
#pragma once

#include "net/client/reply_routes.h"
#include "shell/screen_controller.h"

class cvn_medical_history : public cvn::ScreenController, public cvn::net::MedicalHistoryReplies {
  Q_OBJECT
public:
  explicit cvn_medical_history(cvn::ScreenContext &context);

  // Reply handlers of the gateway.
  void handle_save_medical_history(const amf::Value &reply) override;

  // The portrait layout is moved up for the soft keyboard; the screen manager clears it
  // when it shows the portrait layout again.
  bool is_panned = false;
};
