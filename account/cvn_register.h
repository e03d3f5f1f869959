// Drives registration, e-mail verification and the security questions popup.
#pragma once

#include "net/client/amf_qt.h"
#include "shell/screen_controller.h"

#include <QList>

class checkbox_mc;
class cvn_combo;

struct SecurityQuestion {
  QString question_id;
  QString question;
};

class cvn_register : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_register(app_root &root);

  // Reply handlers of the gateway.
  Q_INVOKABLE void handle_register(const amf::Value &reply);
  Q_INVOKABLE void handle_email_verification(const amf::Value &reply);
  Q_INVOKABLE void handle_send_verification_email();
  Q_INVOKABLE void handle_security_saved();
  // The question list asked for at start-up; filled once per run.
  Q_INVOKABLE void handle_security_questions(const amf::Value &reply);

  const QList<SecurityQuestion> &security_questions() const { return questions_; }

  // The security question lists of both popup layouts and the terms boxes of both register
  // layouts; the screen manager keeps each pair equal.
  cvn_combo *question1Box, *question2Box, *question3Box;
  cvn_combo *question1BoxMobile, *question2BoxMobile, *question3BoxMobile;
  checkbox_mc *termsBox, *termsBoxMobile;

private:
  QList<SecurityQuestion> questions_;
};
