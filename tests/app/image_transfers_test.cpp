// The image transfers over HTTPS against a small local responder: what a store and a fetch
// send, and which answers count. A store counts only when the service answers 2xx.
#include "net/client/https_image_transfers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <gtest/gtest.h>
#include <optional>

using cvn::net::HttpsImageTransfers;

namespace {

// A file that can't be opened gives an empty array, the same as an empty file, so a wrong
// certificate path shows up only later, when TLS fails.
QByteArray read_file(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The format is named because a buffer has no file name whose suffix could select it.
QByteArray png_of(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Width and height differ, so an image that came back with them swapped would be noticed. PNG is
// lossless, so the colour can be compared exactly after the round trip.
QImage red_square() {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  return image;
}

// Answers each whole request with `status` and `body`, or not at all while `silent`;
// keeps what it was sent.
class ImageResponder : public QObject {
public:
  // The target is kept as it stood in the request line, still encoded, so a test can compare it
  // byte for byte.
  struct Seen {
    QByteArray method, target, content_type, body;
  };
  // Status, body and `silent` are looked at when a request is complete, so a test may change them
  // between two transfers on the same responder.
  int status = 200;
  QByteArray body;
  bool silent = false;
  std::vector<Seen> seen;

  ImageResponder() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(read_file(CORVANE_TLS_DIR "/server.pem")));
    // The key is parsed as an elliptic-curve key in PEM form; a server.key of another algorithm
    // would give a null key and no handshake would succeed.
    tls.setPrivateKey(QSslKey(read_file(CORVANE_TLS_DIR "/server.key"), QSsl::Ec));
    server_.setSslConfiguration(tls);
    connect(&server_, &QSslServer::pendingConnectionAvailable, this, [this] {
      // One signal can stand for several waiting connections, so the queue is drained until it
      // gives null. Each read handler has its socket as context and goes away with it.
      while (auto *socket = qobject_cast<QSslSocket *>(server_.nextPendingConnection()))
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] { read(socket); });
    });
  }
  // On 127.0.0.1, which the certificate names, or on another loopback address it does not.
  bool listen(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost)) {
    // Port 0 lets the system pick a free port, so two responders can run at once; url() asks the
    // server which port it got.
    return server_.listen(address, 0);
  }
  // Call this only after listen(), when the address and port are known. The path is filled in last
  // on purpose: a "%20" in it would otherwise be taken for a place marker by a later arg(). Strict
  // parsing keeps the query from being corrected on the way.
  QUrl url(const QString &path_and_query) const {
    return QUrl(QStringLiteral("https://%1:%2%3")
                    .arg(server_.serverAddress().toString())
                    .arg(server_.serverPort())
                    .arg(path_and_query),
                QUrl::StrictMode);
  }

private:
  // Runs on each readyRead, and a request may come in several pieces. What has arrived so far is
  // kept in a property of the socket, so connections don't mix their bytes.
  void read(QSslSocket *socket) {
    QByteArray data = socket->property("data").toByteArray() + socket->readAll();
    socket->setProperty("data", data);
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QList<QByteArray> lines = data.left(end).split('\n');
    Seen s;
    // Lines were split at "\n" alone, so trimming removes the "\r" left at the end. value() gives
    // an empty string for a missing word instead of failing on the index.
    const QList<QByteArray> request_line = lines.first().trimmed().split(' ');
    s.method = request_line.value(0);
    s.target = request_line.value(1);
    // Stays 0 when no length is sent, as with a GET, and the request is then whole once its
    // headers are.
    qsizetype length = 0;
    for (const QByteArray &line : lines.mid(1)) {
      const qsizetype colon = line.indexOf(':');
      // Header names are case-insensitive in HTTP, so they are lowered before the comparison.
      const QByteArray name = line.left(colon).trimmed().toLower();
      const QByteArray value = line.mid(colon + 1).trimmed();
      if (name == "content-length") length = value.toLongLong();
      if (name == "content-type") s.content_type = value;
    }
    // The 4 is the length of the blank-line separator. With the headers ending at 120 and a length
    // of 80, nothing is recorded before 204 bytes are there.
    if (data.size() < end + 4 + length) return;
    s.body = data.mid(end + 4, length);
    // Recorded before the `silent` check, so a request that gets no answer still counts as seen.
    seen.push_back(s);
    // Emptied so that later bytes on this socket are not read as part of the request just handled.
    socket->setProperty("data", QByteArray());
    if (silent) return;
    socket->write("HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Closes only after the answer has been written out, in keeping with the "Connection: close"
    // header.
    socket->disconnectFromHost();
  }

  QSslServer server_;
};

class ImageTransfersTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The default configuration is shared by the whole process, and requests without a TLS
    // configuration of their own use it. The test authority has to be in it before the first
    // transfer, or the responder's certificate would be refused.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromData(read_file(CORVANE_TLS_DIR "/ca.pem")));
    QSslConfiguration::setDefaultConfiguration(config);
    ASSERT_TRUE(responder.listen());
  }

  // Spins the event loop until `done` or five seconds.
  static bool wait(const std::function<bool()> &done) {
    const QDeadlineTimer limit(5000);
    while (!done() && !limit.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so the result tells a finished transfer from one that ran
    // out of time.
    return done();
  }

  // One store; true when it completed, false when it failed, nothing when it never ended.
  std::optional<bool> store(const QUrl &url, const QByteArray &png) {
    // Stays empty until a callback runs, which keeps "never ended" apart from "failed".
    std::optional<bool> outcome;
    transfers.store(url, png,
                    {.completed = [&] { outcome = true; },
                     .failed =
                         [&](const QString &why) {
                           outcome = false;
                           reason = why;
                         }});
    wait([&] { return outcome.has_value(); });
    return outcome;
  }
  struct Fetched {
    bool ended = false;
    QImage image; // null when it failed
    // The -1 remains if no progress was ever reported.
    qint64 loaded = -1, total = -1;
  };
  Fetched fetch(const QUrl &url) {
    Fetched f;
    transfers.fetch(url, {.progress =
                              [&](qint64 loaded, qint64 total) {
                                f.loaded = loaded;
                                f.total = total;
                              },
                          .completed =
                              [&](const QImage &image) {
                                f.ended = true;
                                f.image = image;
                              },
                          .failed =
                              [&](const QString &why) {
                                f.ended = true;
                                reason = why;
                              }});
    wait([&] { return f.ended; });
    return f;
  }

  ImageResponder responder;
  QNetworkAccessManager network;
  // Declared after `network`, which it is built with, and so destroyed before it. The 800 ms stall
  // limit lies well below the five seconds of wait(), so a stalled transfer can report its failure
  // in time.
  HttpsImageTransfers transfers{network, /*stall_ms=*/800};
  // Holds the latest failure and is not cleared by a success, so it means something only right
  // after a transfer that failed.
  QString reason;
};

} // namespace

TEST_F(ImageTransfersTest, AStorePostsThePngAndCompletesOnlyOnA2xxAnswer) {
  const QByteArray png = png_of(red_square());
  const QUrl url = responder.url("/scripts/store-signature.php?format=png&password=a+b%20c&");
  // The redirect 302 is among the failures: a store is not finished by being pointed elsewhere.
  const std::pair<int, bool> answers[] = {{200, true},  {201, true},  {204, true},  {302, false},
                                          {403, false}, {404, false}, {500, false}, {503, false}};
  for (const auto &[status, completes] : answers) {
    SCOPED_TRACE(status);
    responder.status = status;
    EXPECT_EQ(store(url, png), std::optional<bool>(completes)) << reason.toStdString();
    if (!completes) {
      EXPECT_TRUE(reason.contains(QString::number(status))) << reason.toStdString();
    }
  }
  // Eight answers and eight requests: neither a 503 was tried again nor the 302 followed.
  ASSERT_EQ(responder.seen.size(), std::size(answers)); // nothing retried
  const ImageResponder::Seen &sent = responder.seen.front();
  EXPECT_EQ(sent.method, "POST");
  // Both spellings, "+" and "%20", must arrive unchanged; turning one into the other would alter
  // the signed address's text.
  EXPECT_EQ(sent.target, "/scripts/store-signature.php?format=png&password=a+b%20c&");
  EXPECT_EQ(sent.content_type, "image/png");
  EXPECT_EQ(sent.body, png);
}

TEST_F(ImageTransfersTest, AFetchCompletesWithTheImageOnlyWhenA2xxBodyIsOne) {
  responder.body = png_of(red_square());
  Fetched got = fetch(responder.url("/scripts/get-signature.php?format=png&"));
  ASSERT_FALSE(got.image.isNull()) << reason.toStdString();
  EXPECT_EQ(got.image.size(), QSize(4, 3));
  EXPECT_EQ(got.image.pixelColor(0, 0), QColor(Qt::red));
  // The last progress report has to cover the whole body.
  EXPECT_EQ(got.loaded, responder.body.size());
  EXPECT_EQ(responder.seen.back().method, "GET");

  // An image behind an error status, a body that is no image, an empty body: failed.
  const std::pair<int, QByteArray> failures[] = {
      {404, png_of(red_square())}, {200, "<html>no signature stored</html>"}, {200, ""}};
  for (const auto &[status, body] : failures) {
    responder.status = status;
    responder.body = body;
    // Each fetch starts from a fresh result, so the image of the successful fetch can't hide a
    // failure here.
    got = fetch(responder.url("/scripts/get-signature.php?"));
    EXPECT_TRUE(got.ended);
    EXPECT_TRUE(got.image.isNull()) << status;
  }
}

TEST_F(ImageTransfersTest, NoAnswerEndsAsFailedAndNothingUnsafeIsSent) {
  // Silent past the stall limit.
  responder.silent = true;
  EXPECT_EQ(store(responder.url("/scripts/store-form.php?"), "png"), std::optional<bool>(false));
  EXPECT_TRUE(reason.contains("stalled")) << reason.toStdString();
  // Nobody listening.
  const QUrl closed(QStringLiteral("https://127.0.0.1:9/scripts/get-form.php?"));
  // Relies on nothing listening on port 9 of the local machine.
  EXPECT_TRUE(fetch(closed).ended);
  EXPECT_TRUE(reason.startsWith("no answer")) << reason.toStdString();
  // A certificate that does not name the host.
  ImageResponder elsewhere;
  ASSERT_TRUE(elsewhere.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
  EXPECT_EQ(store(elsewhere.url("/scripts/store-signature.php?"), "png"),
            std::optional<bool>(false));
  EXPECT_TRUE(reason.startsWith("certificate refused")) << reason.toStdString();
  // The refusal comes during the handshake, before any request, so the signed address never
  // reaches the other host.
  EXPECT_TRUE(elsewhere.seen.empty());
  // Plain http and an address no URL can carry send nothing; the failure still comes later.
  const std::size_t before = responder.seen.size();
  // Host and port stay those of the running responder; only the scheme is changed.
  QUrl plain = responder.url("/scripts/store-signature.php?");
  plain.setScheme("http");
  EXPECT_EQ(store(plain, "png"), std::optional<bool>(false));
  // In strict mode "%u2" is not a valid escape, so this QUrl is invalid from the start.
  EXPECT_EQ(store(QUrl("https://127.0.0.1/x?a=%u20AC&", QUrl::StrictMode), "png"),
            std::optional<bool>(false));
  EXPECT_EQ(responder.seen.size(), before);
}
