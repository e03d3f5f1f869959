// A SecureStore kept in one file, sealed with XChaCha20-Poly1305 under a device key.
#pragma once

#include "platform/secure_store.h"

#include <QMap>
#include <QString>

namespace cvn::platform {

// Where the 32-byte store key comes from: the desktop keyring, or a private key file.
class StoreKeySource {
public:
  virtual ~StoreKeySource() = default;
  // The key, created on first use; empty when none can be had.
  virtual QByteArray key() = 0;
};

// All entries live in memory after the first read; every write reseals the whole file
// (the store holds a handful of short values) and replaces it atomically.
class EncryptedFileStore final : public SecureStore {
public:
  EncryptedFileStore(QString file_path, StoreKeySource &keys);

  std::optional<QByteArray> read(const QString &key) override;
  bool write(const QString &key, const QByteArray &value) override;

  // Where the file this store found unreadable went, once it was set aside (empty before).
  const QString &set_aside_at() const { return set_aside_at_; }

private:
  bool load();
  bool save();
  // A save that failed: false, and the first time a log line that says where and why.
  bool refused(const QString &why);

  QString path_;
  StoreKeySource &keys_;
  QMap<QString, QByteArray> entries_;
  bool loaded_ = false;
  bool unreadable_ = false;   // the file exists but could not be opened
  bool told_unsaved_ = false; // the first failed save is logged, clearly, once
  QString set_aside_at_;
};

// A free name beside `path` for a file set aside because of `why`: path.why-<UTC time>,
// with -2, -3... when that is taken. Nothing set aside is ever deleted.
QString set_aside_name(const QString &path, const QString &why);

} // namespace cvn::platform
