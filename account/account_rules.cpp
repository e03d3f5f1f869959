/*
 * Both tests work on plain ASCII ranges and keep nothing between calls but the expression, which
 * is built once.
 */
#include "account_rules.h"

#include <QRegularExpression>

namespace cvn {

bool holds_email_address(const QString &text) {
  static const QRegularExpression piece(QStringLiteral("[a-z0-9._-]+@[a-z0-9.-]+\\.[a-z]{2,4}"));
  return piece.match(text).hasMatch();
}

PasswordRules check_password(const QString &password) {
  PasswordRules r;
  r.length = password.size() >= 10;
  for (const QChar c : password) {
    const char16_t u = c.unicode();
    r.capital |= u >= 'A' && u <= 'Z';
    r.small |= u >= 'a' && u <= 'z';
    r.digit |= u >= '0' && u <= '9';
    // Without the range test, U+0121 would narrow to 0x21 and pass as "!".
    r.special |= u < 128 && QByteArrayView("!@#$%^&*").contains(char(u));
  }
  return r;
}

} // namespace cvn
