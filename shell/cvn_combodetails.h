// Drives the shared option screen of the selection lists.
#pragma once

#include "shell/screen_controller.h"

class cvn_combodetails : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_combodetails(app_root &root);
};
