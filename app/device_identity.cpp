/*
 * Reads the installation's identifier from the secure store, or draws a random one and tries to
 * save it there. A failed save still returns an identifier, good for this run only.
 */
#include "device_identity.h"

#include "platform/secure_store.h"

#include <QLoggingCategory>
#include <sodium.h>

Q_LOGGING_CATEGORY(lcIdentity, "corvane.identity")

namespace cvn {

QString make_device_id() {
  if (sodium_init() < 0) qFatal("no secure random source");
  // sizeof counts the terminating zero, 37 in all, so the drawn indexes run from 0 to 35.
  constexpr uint32_t kAlphabetSize = sizeof(kDeviceIdAlphabet) - 1;
  QString id;
  id.reserve(kDeviceIdLength);
  // randombytes_uniform rejects the biased tail, so every character is equally likely.
  for (int i = 0; i < kDeviceIdLength; ++i)
    id.append(QLatin1Char(kDeviceIdAlphabet[randombytes_uniform(kAlphabetSize)]));
  return id;
}

QString settle_device_id(platform::SecureStore &store, bool *kept) {
  if (kept) *kept = true;
  if (const auto stored = store.read(QString::fromLatin1(kDeviceIdKey)))
    return QString::fromUtf8(*stored);
  const QString id = make_device_id();
  if (!store.write(QString::fromLatin1(kDeviceIdKey), id.toUtf8())) {
    qCWarning(lcIdentity) << "the device identifier could not be stored; it will change next run";
    if (kept) *kept = false;
  }
  return id;
}

} // namespace cvn
