// The device's encrypted key-value store (device identifier, accepted agreement version).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace cvn::platform {

// Reads and writes small values by key; implementations encrypt them at rest.
class SecureStore {
public:
  virtual ~SecureStore() = default;
  // The stored bytes, or nothing when the key was never written or cannot be read.
  virtual std::optional<QByteArray> read(const QString &key) = 0;
  // False when the value could not be stored durably.
  virtual bool write(const QString &key, const QByteArray &value) = 0;
};

} // namespace cvn::platform
