/*
 * Shows, clears and marks the rule rows in the landscape and portrait layouts together, so both
 * agree whichever is on screen.
 */
#include "password_note.h"

#include <iterator>

namespace cvn {

namespace {
// The order must match met[] in mark(), which pairs rows with rules by index.
const char *const kRows[] = {"has_char_limit_mc", "has_uppercase_mc", "has_lowercase_mc",
                             "has_number_mc", "has_special_char_mc"};
} // namespace

void PasswordNote::show(bool shown) {
  for (Control layout : {landscape_, portrait_})
    layout.child(QStringLiteral("password_note_mc")).set_visible(shown);
}

void PasswordNote::reset() {
  for (Control layout : {landscape_, portrait_})
    for (const char *row : kRows)
      layout.child(QString::fromLatin1(row)).set_look(1);
}

PasswordRules PasswordNote::mark(const QString &password) {
  const PasswordRules rules = check_password(password);
  const bool met[] = {rules.length, rules.capital, rules.small, rules.digit, rules.special};
  // A password meeting only the length and digit rules gives looks 2, 1, 1, 2, 1.
  for (Control layout : {landscape_, portrait_})
    for (std::size_t k = 0; k < std::size(kRows); ++k)
      layout.child(QString::fromLatin1(kRows[k])).set_look(met[k] ? 2 : 1);
  return rules;
}

} // namespace cvn
