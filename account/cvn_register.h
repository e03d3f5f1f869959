// Drives registration, e-mail verification and the security questions popup.
#pragma once

#include "account/password_note.h"
#include "net/client/call_arguments.h"
#include "net/client/reply_routes.h"
#include "shell/screen_controller.h"

#include <QList>
#include <utility>
#include <vector>

class checkbox_mc;
class cvn_authentication;
class cvn_combo;

namespace cvn {
class KeyboardPan;
class ScreenCatalog;
} // namespace cvn

struct SecurityQuestion {
  cvn::net::RemoteId question_id;
  QString question;
};

class cvn_register : public cvn::ScreenController, public cvn::net::RegisterReplies {
  Q_OBJECT
public:
  // `login` handles the registration's reply as a login reply, and holds the user record
  // whose user_id verification sends.
  cvn_register(cvn::ScreenContext &context, cvn_authentication &login);

  void show() override;
  void hide() override;
  // The register button, the verify button, the resend link and cancel.
  void register_click();
  void verify_click();
  void resend_click();
  void cancel_click();
  // The security questions popup's save button.
  void save_answers_click();

  static inline const QString kSecurityTipsTitle = QStringLiteral("Helpful security tips");
  static inline const QString kSecurityTips = QStringLiteral(
      "Corvane does everything we can to keep your personal data safe and secure. To be sure "
      "that your personal information is not accidentally disclosed on your end, we recommend "
      "that you use a passcode to lock your device and set a time limit that automatically "
      "locks your device after a period of inactivity. Taking these small steps will ensure "
      "your personal data is never exposed accidentally.");

  // Reply handlers of the gateway.
  void handle_register(const amf::Value &reply) override;
  void handle_email_verification(const amf::Value &reply) override;
  void handle_send_verification_email() override;
  void handle_security_saved() override;
  // The question list asked for at start-up; filled once per run.
  void handle_security_questions(const amf::Value &reply) override;

  const QList<SecurityQuestion> &security_questions() const { return questions_; }

  // The keyboard room of the portrait register view and of the portrait security questions
  // popup.
  const cvn::KeyboardPan &register_pan() const { return *register_pan_; }
  const cvn::KeyboardPan &questions_pan() const { return *questions_pan_; }

  // The security question lists of both popup layouts and the terms boxes of both register
  // layouts; the screen manager keeps each pair equal.
  cvn_combo *question1Box, *question2Box, *question3Box;
  cvn_combo *question1BoxMobile, *question2BoxMobile, *question3BoxMobile;
  checkbox_mc *termsBox, *termsBoxMobile;

protected:
  void register_buttons() override;

private:
  void declare_screens(cvn::ScreenCatalog &catalog);
  void declare_pans();
  // The four checks; each sets its note, and all run.
  bool check_name();
  bool check_email();
  bool check_password();
  bool check_terms();
  // The verify-email popup's layouts.
  cvn::Control verify_layout(bool portrait) const;
  void set_verify_note(const char *name, bool shown);
  cvn::net::RemoteId user_id() const;
  // The six question lists, in list-number order, landscape then portrait each.
  std::vector<std::pair<cvn_combo *, cvn_combo *>> question_lists() const;
  cvn::Control questions_layout(bool portrait) const;
  void set_questions_note(const QString &name, bool shown);
  void reset_questions();

  cvn_authentication &login_;
  cvn::PasswordNote password_note_;
  cvn::KeyboardPan *register_pan_ = nullptr;
  cvn::KeyboardPan *questions_pan_ = nullptr;

  QList<SecurityQuestion> questions_;
};
