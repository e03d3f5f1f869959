// An in-memory SecureStore for tests; can be told to fail writes.
#pragma once

#include "platform/secure_store.h"

#include <QMap>

namespace cvn::platform {

class MemorySecureStore final : public SecureStore {
public:
  std::optional<QByteArray> read(const QString &key) override {
    auto it = entries.constFind(key);
    if (it == entries.constEnd()) return std::nullopt;
    return *it;
  }
  bool write(const QString &key, const QByteArray &value) override {
    if (fail_writes) return false;
    entries.insert(key, value);
    return true;
  }

  QMap<QString, QByteArray> entries;
  bool fail_writes = false;
};

} // namespace cvn::platform
