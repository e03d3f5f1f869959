// The reset-password popup: the road back from an expired password. The login view's
// fields still hold the address and the old password the service refused; the driver
// chooses a new one, and the service's reply to the change is a login reply.
#pragma once

#include "account/password_note.h"
#include "net/amf/amf_value.h"
#include "shell/control.h"

#include <QObject>
#include <functional>
#include <initializer_list>

namespace cvn {

class ScreenContext;

class PasswordResetPopup : public QObject {
  Q_OBJECT
public:
  // `login_view` is the landscape login layout whose fields the change sends;
  // `signed_in` takes the change's reply as a login reply, with the new password, which
  // is from then on the password of the session.
  using SignedIn = std::function<void(const amf::Value &reply, const QString &password)>;
  PasswordResetPopup(ScreenContext &context, Control login_view, SignedIn signed_in,
                     QObject *parent);

  void save();
  void cancel();
  void handle_update_password(const amf::Value &reply);

private:
  void wire();
  // The landscape copy is the one read; mirroring keeps it equal to what was typed.
  QString field(const char *name) const;
  void set_note(const char *name, bool shown);
  // Empties both fields, hides these notes and the password note, and closes the popup.
  void close(std::initializer_list<const char *> notes);
  PasswordRules update_password_note();

  ScreenContext &context_;
  Control landscape_, portrait_, login_view_;
  PasswordNote note_;
  SignedIn signed_in_;
  QString sent_password_; // the new password of the change under way
};

} // namespace cvn
