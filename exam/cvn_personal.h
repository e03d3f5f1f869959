// Drives the personal information screen.
#pragma once

#include "shell/screen_controller.h"

#include "net/client/amf_qt.h"

class cvn_combo;

class cvn_personal : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_personal(app_root &root);

  // Reply handlers of the gateway.
  Q_INVOKABLE void handle_save_personal(const amf::Value &reply);

  // The portrait layout is moved up for the soft keyboard; the screen manager clears it
  // when it shows the portrait layout again.
  bool is_panned = false;

  // The five lists of each layout; the screen manager keeps each pair equal.
  cvn_combo *statebox, *stateboxMobile;
  cvn_combo *issuing_statebox, *issuing_stateboxMobile;
  cvn_combo *genderbox, *genderboxMobile;
  cvn_combo *certificate_2yearsbox, *certificate_2yearsboxMobile;
  cvn_combo *clpcdlbox, *clpcdlboxMobile;
};
