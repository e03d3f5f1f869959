#include "store_key_source.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTimer>
#include <qt6keychain/keychain.h>
#include <sodium.h>

Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace cvn::platform {

namespace {
constexpr int kKeyLen = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr int kKeyringWaitMs = 3000; // a keyring that does not answer counts as absent

// Runs a keychain job to its end; the event loop is local to start-up's store access.
bool run_job(QKeychain::Job &job) {
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(kKeyringWaitMs, &loop, &QEventLoop::quit);
  job.start();
  if (!finished) loop.exec();
  return finished && job.error() == QKeychain::NoError;
}

QByteArray fresh_key() {
  QByteArray key(kKeyLen, Qt::Uninitialized);
  randombytes_buf(key.data(), kKeyLen);
  return key;
}
} // namespace

DesktopKeySource::DesktopKeySource(QString service_name, QString key_file)
    : service_(std::move(service_name)), key_file_(std::move(key_file)) {}

QByteArray DesktopKeySource::key() {
  if (key_.size() == kKeyLen) return key_;
  if (QFileInfo::exists(key_file_)) {
    // A key file is where the key lives once one was made. One that is damaged or can't be
    // read is set aside and replaced, so the key made now stays the key from now on.
    key_ = from_key_file(false);
    if (key_.isEmpty() && set_aside_key_file()) key_ = from_key_file(true);
    return key_;
  }
  key_ = from_keyring();
  if (key_.isEmpty()) key_ = from_key_file(true);
  return key_;
}

bool DesktopKeySource::set_aside_key_file() {
  const QString aside = set_aside_name(key_file_, QStringLiteral("unusable"));
  if (!QFile::rename(key_file_, aside)) {
    qCWarning(lcStore).noquote() << "the store key file" << key_file_
                                 << "can't be used or set aside; no key this run";
    return false;
  }
  qCWarning(lcStore).noquote() << "the store key file could not be used; it was kept at" << aside
                               << "and a new key is made";
  return true;
}

QByteArray DesktopKeySource::from_key_file(bool create) {
  QFile file(key_file_);
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray key = file.read(kKeyLen + 1);
    return key.size() == kKeyLen ? key : QByteArray();
  }
  if (!create) return {};
  QDir().mkpath(QFileInfo(key_file_).absolutePath());
  QFile::setPermissions(QFileInfo(key_file_).absolutePath(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QSaveFile out(key_file_);
  const QByteArray key = fresh_key();
  if (!out.open(QIODevice::WriteOnly)) return {};
  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // Written before it is used: a key that could not be kept would seal data no later
  // start could open.
  if (out.write(key) != kKeyLen || !out.commit()) {
    qCWarning(lcStore).noquote() << "cannot write the store key file" << key_file_ << "("
                                 << out.errorString() << ")";
    return {};
  }
  qCInfo(lcStore) << "the store key is kept in a private key file";
  return key;
}

QByteArray DesktopKeySource::from_keyring() {
  QKeychain::ReadPasswordJob read(service_);
  read.setAutoDelete(false);
  read.setKey(QStringLiteral("store-key"));
  if (run_job(read)) {
    const QByteArray key = read.binaryData();
    if (key.size() == kKeyLen) return key;
  } else if (read.error() != QKeychain::EntryNotFound) {
    return {};
  }
  QKeychain::WritePasswordJob write(service_);
  write.setAutoDelete(false);
  write.setKey(QStringLiteral("store-key"));
  const QByteArray key = fresh_key();
  write.setBinaryData(key);
  return run_job(write) ? key : QByteArray();
}

} // namespace cvn::platform
