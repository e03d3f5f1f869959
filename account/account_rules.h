// The checks the account screens make before anything is sent: the e-mail test and the five
// password rules (the same five serve sign-in, registration and the password update).
#pragma once

#include <QString>

namespace cvn {

// True when the text holds, anywhere in it, a piece that reads as an address:
// [a-z0-9._-]+ "@" [a-z0-9.-]+ "." and two to four letters. Sign-in lower-cases the text
// first; registration tests it as typed.
bool holds_email_address(const QString &text);

struct PasswordRules {
  bool length = false;  // at least 10 characters (UTF-16 code units)
  bool capital = false; // A to Z
  bool small = false;   // a to z
  bool digit = false;   // 0 to 9
  bool special = false; // one of !@#$%^&*
  bool all() const { return length && capital && small && digit && special; }
};

PasswordRules check_password(const QString &password);

} // namespace cvn
