#include "local_service.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace cvn::testing {

namespace {
constexpr int kCertificateMs = 30000;
constexpr int kStartMs = 10000;
constexpr int kStopMs = 5000;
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

  process_ = std::make_unique<QProcess>();
  // The service must use its built-in signing constant, whatever this shell exports.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("CORVANE_SIGNING_CONSTANT"));
  process_->setProcessEnvironment(env);
  // The log goes to a file: a pipe nobody reads would fill and stall the service.
  process_->setStandardErrorFile(log_file());
  process_->start(QStringLiteral(CORVANE_SERVICE_PATH),
                  {QStringLiteral("serve"), QStringLiteral("--port"), QStringLiteral("0"),
                   QStringLiteral("--data-dir"), dir_.filePath("data"), QStringLiteral("--cert"),
                   dir_.filePath("tls/server.pem"), QStringLiteral("--key"),
                   dir_.filePath("tls/server.key")});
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
