#include "remoting_connection.h"

#include "net/amf/amf_codec.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

Q_LOGGING_CATEGORY(lcRemoting, "corvane.remoting")

namespace cvn::net {

RemotingConnection::RemotingConnection(QNetworkAccessManager &network, QUrl gateway,
                                       QObject *parent)
    : QObject(parent), network_(network), gateway_(std::move(gateway)) {}

std::optional<QByteArray>
RemotingConnection::encode(const QString &target, std::vector<amf::Value> arguments, QString *why) {
  amf::Packet packet;
  packet.version = 3;
  amf::Message message;
  message.target_uri = target.toStdString();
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
  const std::vector<std::uint8_t> &bytes = *encoded.value;
  return QByteArray(reinterpret_cast<const char *>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

void RemotingConnection::call(const QString &target, std::vector<amf::Value> arguments,
                              CallHandlers handlers) {
  QString why;
  const std::optional<QByteArray> packet = encode(target, std::move(arguments), &why);
  if (!packet) {
    qCWarning(lcRemoting) << "call to" << target << "not sent:" << why;
    QMetaObject::invokeMethod(
        this,
        [this, why, failure = std::move(handlers.failure)] {
          emit status(QStringLiteral("NetConnection.Call.Failed"), why);
          if (failure) failure();
        },
        Qt::QueuedConnection);
    return;
  }
  if (handlers.sending) handlers.sending();
  post(*packet, std::move(handlers));
}

void RemotingConnection::post(const QByteArray &packet, CallHandlers handlers) {
  QNetworkRequest request(gateway_);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-amf"));
  request.setTransferTimeout(kTransferTimeoutMs);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply *reply = network_.post(request, packet);
  connect(reply, &QNetworkReply::sslErrors, reply, [reply](const QList<QSslError> &errors) {
    reply->setProperty("cvn_ssl_error",
                       errors.isEmpty() ? QString() : errors.first().errorString());
  });
  connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
    if (received > kMaxReplyBytes) reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this,
          [this, reply, handlers = std::move(handlers)] { finished(reply, handlers); });
}

void RemotingConnection::finished(QNetworkReply *reply, const CallHandlers &handlers) {
  reply->deleteLater();
  if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
    const QString why = reply->property("cvn_ssl_error").toString();
    qCInfo(lcRemoting) << "certificate refused:" << why;
    emit security_error(why.isEmpty() ? reply->errorString() : why);
    handlers.failure();
    return;
  }
  if (reply->error() != QNetworkReply::NoError) {
    qCInfo(lcRemoting) << "call failed:" << reply->error();
    emit status(QStringLiteral("NetConnection.Call.Failed"), reply->errorString());
    handlers.failure();
    return;
  }
  const QByteArray body = reply->readAll();
  const auto decoded = amf::decode_packet(reinterpret_cast<const std::uint8_t *>(body.constData()),
                                          static_cast<std::size_t>(body.size()));
  if (!decoded.ok() || decoded.value->messages.empty()) {
    qCInfo(lcRemoting) << "unreadable reply:" << amf::error_text(decoded.error);
    emit status(QStringLiteral("NetConnection.Call.BadVersion"),
                QString::fromLatin1(amf::error_text(decoded.error)));
    handlers.failure();
    return;
  }
  const amf::Message &message = decoded.value->messages.front();
  const std::string &uri = message.target_uri;
  const bool is_result = uri.size() >= 9 && uri.compare(uri.size() - 9, 9, "/onResult") == 0;
  if (is_result)
    handlers.result(message.body);
  else
    handlers.fault(message.body);
}

} // namespace cvn::net
