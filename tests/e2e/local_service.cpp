#include "local_service.h"

#include "service/storage/sql.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cstdlib>
#include <random>
#include <unistd.h>

namespace cvn::testing {

namespace {
constexpr int kCertificateMs = 30000;
constexpr int kStartMs = 10000;
constexpr int kStopMs = 5000;
constexpr const char *kEngineEnv = "CORVANE_E2E_ENGINE";
constexpr const char *kDatabaseEnv = "CORVANE_TEST_DATABASE_URL";

std::string env_text(const char *name) {
  const char *v = std::getenv(name);
  return v ? v : "";
}
} // namespace

bool LocalService::start(QString *error) {
  if (!dir_.isValid()) {
    *error = QStringLiteral("no temporary directory");
    return false;
  }
  QProcess certs;
  certs.setProcessChannelMode(QProcess::MergedChannels);
  certs.start(
      QStringLiteral("sh"),
      {QStringLiteral(CORVANE_SOURCE_DIR "/scripts/make-dev-certs.sh"), dir_.filePath("tls")});
  if (!certs.waitForFinished(kCertificateMs) || certs.exitStatus() != QProcess::NormalExit ||
      certs.exitCode() != 0) {
    *error = QStringLiteral("make-dev-certs.sh failed: ") + QString::fromLocal8Bit(certs.readAll());
    return false;
  }

  QStringList data_args{QStringLiteral("--data-dir"), dir_.filePath("data")};
  data_.data_dir = dir_.filePath("data").toStdString();
  postgresql_ = env_text(kEngineEnv) == "postgresql";
  if (postgresql_) {
    const std::string base = env_text(kDatabaseEnv);
    if (base.empty()) {
      *error = QStringLiteral("CORVANE_E2E_ENGINE=postgresql needs CORVANE_TEST_DATABASE_URL "
                              "(run under scripts/with-postgres.sh)");
      return false;
    }
    schema_ = "cvn_e2e_" + std::to_string(getpid()) + "_" +
              std::to_string(std::random_device{}() % 100000);
    try {
      service::sql::open_postgresql(base)->execute_schema("CREATE SCHEMA " + schema_);
    } catch (const std::exception &e) {
      *error = QStringLiteral("cannot make the test schema: ") + QString::fromUtf8(e.what());
      schema_.clear();
      return false;
    }
    data_.database_url = base + (base.find('?') == std::string::npos ? "?" : "&") +
                         "options=-csearch_path%3D" + schema_;
    data_args << QStringLiteral("--database") << QString::fromStdString(data_.database_url);
  }

  process_ = std::make_unique<QProcess>();
  // The service must use its built-in signing constant, whatever this shell exports.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("CORVANE_SIGNING_CONSTANT"));
  process_->setProcessEnvironment(env);
  // The log goes to a file: a pipe nobody reads would fill and stall the service.
  process_->setStandardErrorFile(log_file());
  process_->start(QStringLiteral(CORVANE_SERVICE_PATH),
                  QStringList{QStringLiteral("serve"), QStringLiteral("--port"),
                              QStringLiteral("0"), QStringLiteral("--cert"),
                              dir_.filePath("tls/server.pem"), QStringLiteral("--key"),
                              dir_.filePath("tls/server.key")} +
                      data_args);
  static const QRegularExpression listening(
      QStringLiteral("^listening on https://127\\.0\\.0\\.1:(\\d+)\\s*$"));
  const QDeadlineTimer deadline(kStartMs);
  while (!deadline.hasExpired() && process_->state() != QProcess::NotRunning) {
    if (!process_->canReadLine() && !process_->waitForReadyRead(int(deadline.remainingTime())))
      continue;
    while (process_->canReadLine()) {
      const auto m = listening.match(QString::fromUtf8(process_->readLine()));
      if (!m.hasMatch()) continue;
      port_ = m.captured(1).toInt();
      return true;
    }
  }
  QFile log(log_file());
  log.open(QIODevice::ReadOnly);
  *error = QStringLiteral("corvane-service did not start listening: ") +
           QString::fromLocal8Bit(log.readAll());
  stop();
  return false;
}

bool LocalService::stop(QString *error) {
  const auto drop_schema = qScopeGuard([this] {
    if (schema_.empty() || process_) return;
    try {
      service::sql::open_postgresql(env_text(kDatabaseEnv))
          ->execute_schema("DROP SCHEMA " + schema_ + " CASCADE");
    } catch (const std::exception &) {
      // A schema left behind goes with the throwaway database.
    }
    schema_.clear();
  });
  if (!process_) return true;
  bool killed = false;
  if (process_->state() != QProcess::NotRunning) {
    process_->terminate(); // the service stops cleanly on SIGTERM
    if (!process_->waitForFinished(kStopMs)) {
      killed = true;
      process_->kill();
      process_->waitForFinished(kStopMs);
    }
  }
  const bool clean =
      !killed && process_->exitStatus() == QProcess::NormalExit && process_->exitCode() == 0;
  process_.reset();
  if (!clean && error) {
    QFile log(log_file());
    log.open(QIODevice::ReadOnly);
    *error = QStringLiteral("corvane-service did not stop cleanly: ") +
             QString::fromLocal8Bit(log.readAll());
  }
  return clean;
}

std::unique_ptr<service::Storage> LocalService::open_data() const {
  return service::open_storage(data_);
}

std::shared_ptr<const service::ShareKey> LocalService::share_key() const {
  try {
    return service::ShareKey::load(
        dir_.filePath(QStringLiteral("data/") + QLatin1String(service::kShareKeyFileName))
            .toStdString());
  } catch (const std::exception &) {
    return nullptr;
  }
}

QString LocalService::store_public_key() const {
  QProcess print;
  print.start(
      QStringLiteral(CORVANE_SERVICE_PATH),
      {QStringLiteral("store-public-key"), QStringLiteral("--data-dir"), dir_.filePath("data")});
  if (!print.waitForFinished(kStartMs) || print.exitCode() != 0) return {};
  return QString::fromLatin1(print.readAllStandardOutput()).trimmed();
}

QString LocalService::website_host() const {
  return QStringLiteral("https://127.0.0.1:%1").arg(port_);
}

QString LocalService::gateway_url() const {
  return QStringLiteral("https://127.0.0.1:%1/amfphp/Amfphp/index.php").arg(port_);
}

QStringList LocalService::mail_to(const QString &address) const {
  QDir box(dir_.filePath("data/mail/new"));
  QStringList out;
  for (const QFileInfo &file : box.entryInfoList(QDir::Files, QDir::Time | QDir::Reversed)) {
    QFile f(file.filePath());
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    if (text.contains(QStringLiteral("\r\nTo: ") + address + QStringLiteral("\r\n"))) out << text;
  }
  return out;
}

} // namespace cvn::testing
