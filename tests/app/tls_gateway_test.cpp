// The gateway connection against TLS services that misbehave: one that answers a byte at a
// time (the whole transfer has a deadline, so such a call ends as failed instead of never),
// and ones whose certificate must be refused.
#include "net/client/remoting_connection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

QByteArray read_file(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void trust(const QString &ca_file) {
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.addCaCertificates(QSslCertificate::fromData(read_file(ca_file)));
  QSslConfiguration::setDefaultConfiguration(config);
}

// Answers every request with the headers of a 100-byte reply, then one byte each 50 ms.
class TricklingServer : public QObject {
public:
  explicit TricklingServer(const QString &cert = QStringLiteral(CORVANE_TLS_DIR "/server.pem"),
                           const QString &key = QStringLiteral(CORVANE_TLS_DIR "/server.key")) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(read_file(cert)));
    tls.setPrivateKey(QSslKey(read_file(key), QSsl::Ec));
    server.setSslConfiguration(tls);
    connect(&server, &QSslServer::pendingConnectionAvailable, this, [this] {
      while (auto *socket = qobject_cast<QSslSocket *>(server.nextPendingConnection())) {
        connect(socket, &QSslSocket::readyRead, socket, [socket] {
          socket->readAll();
          if (socket->property("answered").toBool()) return;
          socket->setProperty("answered", true);
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/x-amf\r\n"
                        "Content-Length: 100\r\n\r\n");
          auto *drip = new QTimer(socket);
          connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x", 1); });
          drip->start(50);
        });
      }
    });
  }
  bool listen() { return server.listen(QHostAddress::LocalHost, 0); }
  quint16 port() const { return server.serverPort(); }

private:
  QSslServer server;
};

// One call to the server on `port`; how it failed, or nothing when it was answered or
// had not ended after five seconds.
std::optional<cvn::net::CallFailure> call(quint16 port, int deadline_ms) {
  QNetworkAccessManager network;
  const QUrl url(QStringLiteral("https://127.0.0.1:%1/amfphp/Amfphp/index.php").arg(port));
  cvn::net::RemotingConnection connection(network, url, deadline_ms);
  std::optional<cvn::net::CallFailure> failed;
  bool answered = false;
  connection.call("corvane.get_eula", {},
                  {.result = [&](const amf::Value &) { answered = true; },
                   .fault = [&](const amf::Value &) { answered = true; },
                   .failure = [&](const cvn::net::CallFailure &f) { failed = f; }});
  const QDeadlineTimer limit(5000);
  while (!failed && !answered && !limit.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(answered);
  EXPECT_TRUE(failed) << "the call never ended";
  return failed;
}

TEST(TlsGatewayTest, AReplyTricklingInEndsAsAFailedCallAtTheDeadline) {
  trust(QStringLiteral(CORVANE_TLS_DIR "/ca.pem")); // the local service's, as the app trusts it
  TricklingServer service;
  ASSERT_TRUE(service.listen());
  const auto failed = call(service.port(), /*deadline_ms=*/500);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->kind, cvn::net::CallFailure::Kind::Deadline);
}

// Runs openssl in `dir`; false, with its complaint in the test log, when it fails.
bool openssl(const QString &dir, const QStringList &args) {
  QProcess p;
  p.setWorkingDirectory(dir);
  p.start(QStringLiteral("openssl"), args);
  const bool ok =
      p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (!ok)
    ADD_FAILURE() << "openssl " << args.join(' ').toStdString() << ": "
                  << p.readAllStandardError().toStdString();
  return ok;
}

TEST(TlsGatewayTest, ExpiredSelfSignedAndWrongHostCertificatesAreRefused) {
  QTemporaryDir dir;
  const QString d = dir.path();
  const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"};
  ASSERT_TRUE(openssl(d, QStringList{"req", "-x509"} + ec +
                             QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-subj",
                                         "/CN=Test authority", "-days", "2"}));
  trust(d + "/ca.pem");
  // Signed by the trusted authority, valid `days` from now (negative: expired), for `san`.
  auto signed_cert = [&](const QString &name, const QString &days, const QString &san) {
    QFile ext(d + "/" + name + ".ext");
    if (!ext.open(QIODevice::WriteOnly)) return false;
    ext.write(("subjectAltName=" + san + "\n").toUtf8());
    ext.close();
    return openssl(d, QStringList{"req", "-new"} + ec +
                          QStringList{"-keyout", name + ".key", "-out", name + ".csr", "-subj",
                                      "/CN=" + name}) &&
           openssl(d, {"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                       "-CAcreateserial", "-out", name + ".pem", "-days", days, "-extfile",
                       name + ".ext"});
  };
  ASSERT_TRUE(signed_cert("good", "2", "IP:127.0.0.1"));
  ASSERT_TRUE(signed_cert("expired", "-1", "IP:127.0.0.1"));
  ASSERT_TRUE(signed_cert("wrong-host", "2", "DNS:service.example"));
  ASSERT_TRUE(openssl(d, QStringList{"req", "-x509"} + ec +
                             QStringList{"-keyout", "self-signed.key", "-out", "self-signed.pem",
                                         "-subj", "/CN=127.0.0.1", "-days", "2", "-addext",
                                         "subjectAltName=IP:127.0.0.1"}));

  const struct {
    const char *name;
    bool refused;
  } cases[] = {{"good", false}, {"expired", true}, {"wrong-host", true}, {"self-signed", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString stem = d + "/" + QLatin1String(c.name);
    TricklingServer service(stem + ".pem", stem + ".key");
    ASSERT_TRUE(service.listen());
    const auto failed = call(service.port(), /*deadline_ms=*/500);
    ASSERT_TRUE(failed);
    // An accepted certificate gets as far as the trickle, and ends at the deadline.
    EXPECT_EQ(failed->kind, c.refused ? cvn::net::CallFailure::Kind::Certificate
                                      : cvn::net::CallFailure::Kind::Deadline);
    if (c.refused) {
      EXPECT_FALSE(failed->reason.isEmpty()) << "the reason goes to the log";
    }
  }
}

} // namespace
