/*
 * Turns each call into one AMF packet, posts it and sorts the outcome into the call's handlers. A
 * call refused before sending goes through fail_later(), a posted one through finished(), so
 * neither reports before the caller returns. The lambdas in post() leave notes on the reply as
 * properties, which finished() reads to tell a refused certificate or a passed deadline from other
 * errors. State of a single call lives in its reply and captured handlers, which lets calls
 * overlap; the connection itself changes only its response counter.
 */
#include "remoting_connection.h"

#include "net/amf/amf_codec.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

Q_LOGGING_CATEGORY(lcRemoting, "corvane.remoting")

namespace cvn::net {

RemotingConnection::RemotingConnection(QNetworkAccessManager &network, QUrl gateway,
                                       int deadline_ms, QObject *parent)
    : QObject(parent), network_(network), gateway_(std::move(gateway)), deadline_ms_(deadline_ms) {}

std::optional<QByteArray>
RemotingConnection::encode(const QString &target, std::vector<amf::Value> arguments, QString *why) {
  amf::Packet packet;
  packet.version = 3;
  amf::Message message;
  message.target_uri = target.toStdString();
  // Gives "/1", "/2" and so on; a call that then fails to encode still uses up its number.
  message.response_uri = "/" + std::to_string(next_response_++);
  message.form = amf::BodyForm::ArgumentArray;
  amf::Array args;
  args.dense = std::move(arguments);
  message.body = amf::Value(std::move(args));
  packet.messages.push_back(std::move(message));
  const auto encoded = amf::encode_packet(packet);
  if (!encoded.ok()) {
    *why = QStringLiteral("the call cannot be encoded: %1 at byte %2")
               .arg(QString::fromLatin1(amf::error_text(encoded.error)))
               .arg(encoded.offset);
    return std::nullopt;
  }
  // The bytes are copied into the returned array, because `encoded` ends with this function.
  const std::vector<std::uint8_t> &bytes = *encoded.value;
  return QByteArray(reinterpret_cast<const char *>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

void RemotingConnection::call(const QString &target, std::vector<amf::Value> arguments,
                              CallHandlers handlers) {
  if (gateway_.scheme() != QLatin1String("https")) {
    // Signed calls never travel in the clear.
    qCWarning(lcRemoting) << "call to" << target << "not sent: the gateway address is not https";
    fail_later({CallFailure::Kind::Insecure, QStringLiteral("the gateway address is not https")},
               std::move(handlers));
    return;
  }
  QString why;
  const std::optional<QByteArray> packet = encode(target, std::move(arguments), &why);
  if (!packet) {
    qCWarning(lcRemoting) << "call to" << target << "not sent:" << why;
    fail_later({CallFailure::Kind::Encoding, why}, std::move(handlers));
    return;
  }
  // Must stay after encoding, so that it does not run for a call that sends nothing.
  if (handlers.sending) handlers.sending();
  post(*packet, std::move(handlers));
}

void RemotingConnection::fail_later(CallFailure failure, CallHandlers handlers) {
  // Queued even on the same thread, so the handler runs from the event loop. With `this` as
  // context, the event is dropped if the connection is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this, failure = std::move(failure), on_failure = std::move(handlers.failure)] {
        emit status(QStringLiteral("NetConnection.Call.Failed"), failure.reason);
        if (on_failure) on_failure(failure);
      },
      Qt::QueuedConnection);
}

void RemotingConnection::post(const QByteArray &packet, CallHandlers handlers) {
  QNetworkRequest request(gateway_);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-amf"));
  // Qt's own timeout counts silence only; the deadline below bounds the whole transfer, so
  // a reply trickling in byte by byte ends too.
  request.setTransferTimeout(deadline_ms_);
  // A redirect is not followed, so the signed packet is not sent on to another address.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply *reply = network_.post(request, packet);
  // Only records the text: without ignoreSslErrors() the handshake fails, and finished() then
  // reports the certificate.
  connect(reply, &QNetworkReply::sslErrors, reply, [reply](const QList<QSslError> &errors) {
    reply->setProperty("cvn_ssl_error",
                       errors.isEmpty() ? QString() : errors.first().errorString());
  });
  // Counts bytes received so far, so an oversized reply is cut off while arriving, once past
  // 8388608 bytes. The abort ends as a transport failure.
  connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
    if (received > kMaxReplyBytes) reply->abort();
  });
  // Owned by the reply, so the timer goes when the reply is deleted and cannot fire on a dead one.
  auto *deadline = new QTimer(reply);
  deadline->setSingleShot(true);
  connect(deadline, &QTimer::timeout, reply, [reply] {
    // Set before abort(), which can emit finished() at once; set afterwards, the note would come
    // too late to be read there.
    reply->setProperty("cvn_deadline", true);
    reply->abort();
  });
  deadline->start(deadline_ms_);
  connect(reply, &QNetworkReply::finished, this,
          [this, reply, handlers = std::move(handlers)] { finished(reply, handlers); });
}

// The order of the checks matters: an abort at the deadline also leaves an error on the reply, so
// the deadline note is read before the general error test. The reply is released with
// deleteLater() because this runs inside its own signal.
void RemotingConnection::finished(QNetworkReply *reply, const CallHandlers &handlers) {
  reply->deleteLater();
  if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
    QString why = reply->property("cvn_ssl_error").toString();
    if (why.isEmpty()) why = reply->errorString();
    qCWarning(lcRemoting) << "certificate refused:" << why;
    emit security_error(why);
    handlers.failure({CallFailure::Kind::Certificate, why});
    return;
  }
  if (reply->property("cvn_deadline").toBool()) {
    const QString why = QStringLiteral("no whole reply within %1 ms").arg(deadline_ms_);
    qCInfo(lcRemoting) << "call failed:" << why;
    emit status(QStringLiteral("NetConnection.Call.Failed"), why);
    handlers.failure({CallFailure::Kind::Deadline, why});
    return;
  }
  // Qt also reports HTTP statuses such as 404 and 500 as errors, so their bodies are not decoded.
  if (reply->error() != QNetworkReply::NoError) {
    qCInfo(lcRemoting) << "call failed:" << reply->error();
    emit status(QStringLiteral("NetConnection.Call.Failed"), reply->errorString());
    handlers.failure({CallFailure::Kind::Transport, reply->errorString()});
    return;
  }
  const QByteArray body = reply->readAll();
  const auto decoded = amf::decode_packet(reinterpret_cast<const std::uint8_t *>(body.constData()),
                                          static_cast<std::size_t>(body.size()));
  if (!decoded.ok() || decoded.value->messages.empty()) {
    qCInfo(lcRemoting) << "unreadable reply:" << amf::error_text(decoded.error);
    const QString why = QString::fromLatin1(amf::error_text(decoded.error));
    emit status(QStringLiteral("NetConnection.Call.BadVersion"), why);
    handlers.failure({CallFailure::Kind::Transport, QStringLiteral("unreadable reply: ") + why});
    return;
  }
  // Only the first message counts. Its number is not compared with the one sent, since the HTTP
  // reply already belongs to this call.
  const amf::Message &message = decoded.value->messages.front();
  const std::string &uri = message.target_uri;
  // The length test keeps `size() - 9` from wrapping on a short address. "/1/onResult" is a
  // result; any other ending, such as "/1/onStatus", goes to the fault handler.
  const bool is_result = uri.size() >= 9 && uri.compare(uri.size() - 9, 9, "/onResult") == 0;
  if (is_result)
    handlers.result(message.body);
  else
    handlers.fault(message.body);
}

} // namespace cvn::net
