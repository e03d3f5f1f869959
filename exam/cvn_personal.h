// Drives the personal information screen.
#pragma once

#include "net/client/reply_routes.h"
#include "shell/screen_controller.h"

class cvn_combo;

class cvn_personal : public cvn::ScreenController, public cvn::net::PersonalReplies {
  Q_OBJECT
public:
  explicit cvn_personal(cvn::ScreenContext &context);

  // Reply handlers of the gateway.
  void handle_save_personal(const amf::Value &reply) override;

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
