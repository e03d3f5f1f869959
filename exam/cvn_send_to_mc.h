// Drives sharing the form with a motor carrier.
#pragma once

#include "shell/screen_controller.h"

#include "net/client/amf_qt.h"

class cvn_send_to_mc : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_send_to_mc(app_root &root);

  // Reply handlers of the gateway.
  Q_INVOKABLE void handle_show(const amf::Value &reply);
};
