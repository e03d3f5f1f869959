// Drives the clearance letters of a condition category.
#pragma once

#include "shell/screen_controller.h"

#include "net/client/amf_qt.h"

class cvn_clearance : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_clearance(app_root &root);

  // Reply handlers of the gateway.
  Q_INVOKABLE void handle_get_clearance_letters(const amf::Value &reply);
};
