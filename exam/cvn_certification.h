// Drives the medical certificate screen.
#pragma once

#include "shell/screen_controller.h"

#include "net/client/amf_qt.h"

class cvn_certification : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_certification(app_root &root);

  // Reply handlers of the gateway.
  Q_INVOKABLE void handle_save_certification(const amf::Value &reply);
  Q_INVOKABLE void update_certification_hints();

  // The portrait layout is moved up for the soft keyboard; the screen manager clears it
  // when it shows the portrait layout again.
  bool is_panned = false;
};
