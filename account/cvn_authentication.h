// Drives the login view, keeps the user record, and signs the user out; also the two roads
// back from a refused login (an expired password, a locked account).
#pragma once

#include "net/client/reply_routes.h"
#include "shell/screen_controller.h"

class cvn_authentication : public cvn::ScreenController, public cvn::net::AuthenticationReplies {
  Q_OBJECT
public:
  explicit cvn_authentication(cvn::ScreenContext &context);

  // Reply handlers of the gateway.
  void handle_login(const amf::Value &reply) override;
  void handle_update_password(const amf::Value &reply) override;
  void handle_submit_security_answers(const amf::Value &reply) override;
  void logout();
};
