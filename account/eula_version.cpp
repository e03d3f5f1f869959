/*
 * Turns the stored agreement version text into a number, with unusable text counting as 0.
 */
#include "eula_version.h"

#include "platform/secure_store.h"

#include <cmath>

namespace cvn {

double parse_eula_version(const QString &text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0;
}

double read_eula_version(platform::SecureStore &store) {
  const auto stored = store.read(QString::fromLatin1(kEulaVersionKey));
  return stored ? parse_eula_version(QString::fromUtf8(*stored)) : 0;
}

} // namespace cvn
