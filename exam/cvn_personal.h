// Drives the personal information screen.
#pragma once

#include "shell/screen_controller.h"

#include "net/client/amf_qt.h"

class cvn_personal : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_personal(app_root &root);

  // Reply handlers of the gateway.
  Q_INVOKABLE void handle_save_personal(const amf::Value &reply);
};
