// Drives the login view, keeps the user record, and signs the user out.
#pragma once

#include "shell/screen_controller.h"

#include "net/client/amf_qt.h"

class cvn_authentication : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_authentication(app_root &root);

  // Reply handlers of the gateway.
  Q_INVOKABLE void handle_login(const amf::Value &reply);
  Q_INVOKABLE void handle_update_password(const amf::Value &reply);
  Q_INVOKABLE void handle_submit_security_answers(const amf::Value &reply);
  Q_INVOKABLE void logout();
};
