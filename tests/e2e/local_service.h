// A real corvane-service for end-to-end tests: fresh certificates and data in a temporary
// directory, listening on a free loopback port, stopped when the object goes. The data is
// SQLite in that directory, or, when CORVANE_E2E_ENGINE is "postgresql", a schema of its
// own in the database CORVANE_TEST_DATABASE_URL names (dropped when the service stops).
#pragma once

#include "service/share_key.h"
#include "service/storage.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace cvn::testing {

class LocalService {
public:
  LocalService() = default;
  ~LocalService() { stop(); }
  LocalService(const LocalService &) = delete;
  LocalService &operator=(const LocalService &) = delete;

  // Makes the certificates and starts the service; false with the reason in `error`.
  bool start(QString *error);
  // Stops the service with SIGTERM. False, with its log in `error` when given, unless it
  // ended by itself with status 0: a crash, or a sanitizer's report at exit, is a failure.
  bool stop(QString *error = nullptr);

  int port() const { return port_; }
  // The gateway address the app is pointed at.
  QString gateway_url() const;
  // The certificate authority that signed the service's certificate.
  QString ca_file() const { return dir_.filePath("tls/ca.pem"); }
  // "sqlite" or "postgresql".
  QString engine() const {
    return postgresql_ ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
  }
  // The service's data, opened beside it, for what a test must set up that no call can
  // (a password grown old, say).
  std::unique_ptr<service::Storage> open_data() const;
  // The key the service hashes the SSN digits and the access codes with (made at its first
  // start), for a test that stores a code itself; null when it cannot be read.
  std::shared_ptr<const service::ShareKey> share_key() const;
  // The public half of the store's signing key (Base64, as the app's store_public_key
  // setting); empty when it cannot be read.
  QString store_public_key() const;
  // The website host the app's pages and store calls go to.
  QString website_host() const;
  // What the service logged.
  QString log_file() const { return dir_.filePath("service.log"); }
  // The messages the service mailed to `address`, oldest first, as their whole text.
  QStringList mail_to(const QString &address) const;

private:
  QTemporaryDir dir_;
  std::unique_ptr<QProcess> process_;
  int port_ = 0;
  bool postgresql_ = false;
  std::string schema_;
  service::StorageConfig data_;
};

} // namespace cvn::testing
