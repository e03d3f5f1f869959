// Drives the medical history screen.
#pragma once

#include "shell/screen_controller.h"

#include "net/client/amf_qt.h"

class cvn_medical_history : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_medical_history(app_root &root);

  // Reply handlers of the gateway.
  Q_INVOKABLE void handle_save_medical_history(const amf::Value &reply);

  // The portrait layout is moved up for the soft keyboard; the screen manager clears it
  // when it shows the portrait layout again.
  bool is_panned = false;
};
