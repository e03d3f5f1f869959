/*
 * Keeps named values in a map and mirrors it to one encrypted file. The first read or write loads
 * the file; each write then changes the map and saves all of it anew. The file holds kMagic, a
 * nonce, then the ciphertext with its tag at the end, and load and save must agree on that layout.
 * A file that can't be opened leaves the map empty and sets unreadable_, which makes a later save
 * move the file aside before writing.
 */
#include "encrypted_file_store.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <sodium.h>

Q_LOGGING_CATEGORY(lcStore, "corvane.store")

namespace cvn::platform {

namespace {
constexpr char kMagic[] = "CVNSTORE1";
constexpr int kMagicLen = sizeof(kMagic) - 1;
constexpr int kNonceLen = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr int kTagLen = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr qint64 kMaxFileBytes = 1 << 20; // far above what the store ever holds
} // namespace

EncryptedFileStore::EncryptedFileStore(QString file_path, StoreKeySource &keys)
    : path_(std::move(file_path)), keys_(keys) {}

std::optional<QByteArray> EncryptedFileStore::read(const QString &key) {
  if (!loaded_) loaded_ = load();
  auto it = entries_.constFind(key);
  if (it == entries_.constEnd()) return std::nullopt;
  return *it;
}

// Loads first because save writes the whole map: otherwise the entries already on disk would be
// lost. When the save fails, the new value still stays in memory for later reads.
bool EncryptedFileStore::write(const QString &key, const QByteArray &value) {
  if (!loaded_) loaded_ = load();
  entries_.insert(key, value);
  return save();
}

// Answers true on every path, so the file is tried only once; unreadable_ is what tells a failed
// load from a store that does not exist yet.
bool EncryptedFileStore::load() {
  entries_.clear();
  QFile file(path_);
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
    qCWarning(lcStore) << "secure store unreadable";
    unreadable_ = true;
    return true;
  }
  const QByteArray blob = file.readAll();
  const QByteArray key = keys_.key();
  // The length check keeps the sizes below from going negative. The least is 9 + 24 + 16 = 49
  // bytes; a 100-byte file leaves 67 of ciphertext and 51 of plain text.
  if (key.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES ||
      blob.size() < kMagicLen + kNonceLen + kTagLen || !blob.startsWith(kMagic)) {
    qCWarning(lcStore) << "secure store has an unknown format or no key";
    unreadable_ = true;
    return true;
  }
  const auto *nonce = reinterpret_cast<const unsigned char *>(blob.constData() + kMagicLen);
  const auto *cipher = nonce + kNonceLen;
  const qsizetype cipher_len = blob.size() - kMagicLen - kNonceLen;
  QByteArray plain(cipher_len - kTagLen, Qt::Uninitialized);
  unsigned long long plain_len = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          reinterpret_cast<unsigned char *>(plain.data()), &plain_len, nullptr, cipher,
          static_cast<unsigned long long>(cipher_len),
          reinterpret_cast<const unsigned char *>(kMagic), kMagicLen, nonce,
          reinterpret_cast<const unsigned char *>(key.constData())) != 0) {
    qCWarning(lcStore) << "secure store failed authentication; starting empty";
    unreadable_ = true;
    return true;
  }
  plain.resize(static_cast<qsizetype>(plain_len));
  QDataStream in(plain);
  in.setVersion(QDataStream::Qt_6_4);
  // Decoded into a map of its own, so that data that breaks off half way leaves entries_ empty.
  QMap<QString, QByteArray> entries;
  in >> entries;
  if (in.status() == QDataStream::Ok)
    entries_ = std::move(entries);
  else
    unreadable_ = true;
  sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
  return true;
}

bool EncryptedFileStore::save() {
  const QByteArray key = keys_.key();
  // Checked before the old store is touched: without a key that file stays where it is.
  if (key.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES) return false;
  QByteArray plain;
  {
    QDataStream out(&plain, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << entries_;
  }
  QByteArray blob(kMagic, kMagicLen);
  QByteArray nonce(kNonceLen, Qt::Uninitialized);
  // The key stays the same from save to save, so each save needs a fresh nonce; 24 bytes are
  // enough to draw it at random.
  randombytes_buf(nonce.data(), static_cast<size_t>(kNonceLen));
  blob += nonce;
  QByteArray cipher(plain.size() + kTagLen, Qt::Uninitialized);
  unsigned long long cipher_len = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      reinterpret_cast<unsigned char *>(cipher.data()), &cipher_len,
      reinterpret_cast<const unsigned char *>(plain.constData()),
      static_cast<unsigned long long>(plain.size()),
      reinterpret_cast<const unsigned char *>(kMagic), kMagicLen, nullptr,
      reinterpret_cast<const unsigned char *>(nonce.constData()),
      reinterpret_cast<const unsigned char *>(key.constData()));
  sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
  blob += cipher.left(static_cast<qsizetype>(cipher_len));

  QDir().mkpath(QFileInfo(path_).absolutePath());
  if (unreadable_) {
    // Keep a store we could not open instead of overwriting it: its key may come back.
    // Every such copy is kept, under a name of its own.
    const QString aside = set_aside_name(path_, QStringLiteral("unreadable"));
    // rename does not overwrite an existing file. On failure unreadable_ stays set, so the next
    // save tries again before it writes.
    if (!QFile::rename(path_, aside))
      return refused(QStringLiteral("cannot set aside the old store"));
    qCWarning(lcStore).noquote() << "the store that could not be opened was kept at" << aside;
    set_aside_at_ = aside;
    unreadable_ = false;
  }
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) return refused(file.errorString());
  // Narrowed before the data goes in. The bytes go to a temporary file that commit puts in place
  // of the old one, so a failed write leaves the previous store as it was.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (file.write(blob) != blob.size() || !file.commit()) return refused(file.errorString());
  return true;
}

bool EncryptedFileStore::refused(const QString &why) {
  if (!told_unsaved_) {
    told_unsaved_ = true;
    qCWarning(lcStore).noquote() << "cannot save in" << QFileInfo(path_).absolutePath()
                                 << QStringLiteral("(%1);").arg(why)
                                 << "what this run stores will not be kept";
  }
  return false;
}

QString set_aside_name(const QString &path, const QString &why) {
  const QString stamp =
      QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmssZ"));
  const QString base = QStringLiteral("%1.%2-%3").arg(path, why, stamp);
  QString name = base;
  // The stamp counts whole seconds, so files set aside within the same second need the number to
  // tell them apart.
  for (int n = 2; QFileInfo::exists(name); ++n)
    name = QStringLiteral("%1-%2").arg(base).arg(n);
  return name;
}

} // namespace cvn::platform
