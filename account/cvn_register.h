// Drives registration, e-mail verification and the security questions popup.
#pragma once

#include "net/client/call_arguments.h"
#include "net/client/reply_routes.h"
#include "shell/screen_controller.h"

#include <QList>

class checkbox_mc;
class cvn_combo;

namespace cvn {
class ScreenCatalog;
}

struct SecurityQuestion {
  cvn::net::RemoteId question_id;
  QString question;
};

class cvn_register : public cvn::ScreenController, public cvn::net::RegisterReplies {
  Q_OBJECT
public:
  explicit cvn_register(cvn::ScreenContext &context);

  // Reply handlers of the gateway.
  void handle_register(const amf::Value &reply) override;
  void handle_email_verification(const amf::Value &reply) override;
  void handle_send_verification_email() override;
  void handle_security_saved() override;
  // The question list asked for at start-up; filled once per run.
  void handle_security_questions(const amf::Value &reply) override;

  const QList<SecurityQuestion> &security_questions() const { return questions_; }

  // The security question lists of both popup layouts and the terms boxes of both register
  // layouts; the screen manager keeps each pair equal.
  cvn_combo *question1Box, *question2Box, *question3Box;
  cvn_combo *question1BoxMobile, *question2BoxMobile, *question3BoxMobile;
  checkbox_mc *termsBox, *termsBoxMobile;

private:
  void declare_screens(cvn::ScreenCatalog &catalog);

  QList<SecurityQuestion> questions_;
};
