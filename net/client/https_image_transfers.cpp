/*
 * Stores and fetches images over HTTPS and reports each outcome through the caller's handlers. An
 * address that refused() rejects is never requested and fails through the event loop; otherwise
 * the reply goes through watch(), and its finished signal leads to transport_failure() and then to
 * the shared judgement of the HTTP status and body. Notes about why a transfer broke travel as
 * properties on the reply itself, so transfers running side by side do not mix.
 */
#include "https_image_transfers.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

Q_LOGGING_CATEGORY(lcImages, "corvane.images")

namespace cvn::net {

namespace {
const char kSslError[] = "cvn_ssl_error";
const char kTooLarge[] = "cvn_too_large";

// Gives 0 when the reply has no HTTP status, which transport_failure() takes as no answer at all.
int status_of(QNetworkReply &reply) {
  return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}
} // namespace

HttpsImageTransfers::HttpsImageTransfers(QNetworkAccessManager &network, int stall_ms,
                                         QObject *parent)
    : QObject(parent), network_(network), stall_ms_(stall_ms) {}

QString HttpsImageTransfers::refused(const QUrl &address) {
  if (!address.isValid()) return QStringLiteral("the image address is not a valid URL");
  if (address.scheme() != QLatin1String("https"))
    return QStringLiteral("the image address is not https");
  return {};
}

void HttpsImageTransfers::fail_later(std::function<void(const QString &)> failed, QString reason) {
  // The address is not logged: its query carries the password.
  qCWarning(lcImages) << "image transfer not sent:" << reason;
  // Queued so that failed never runs inside store() or fetch(), just as with a real reply. The
  // call is dropped if this object is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [failed = std::move(failed), reason = std::move(reason)] {
        if (failed) failed(reason);
      },
      Qt::QueuedConnection);
}

QNetworkReply *HttpsImageTransfers::watch(QNetworkReply *reply) {
  // Only records the first error for the later message. The errors are not ignored, so the
  // handshake still fails.
  connect(reply, &QNetworkReply::sslErrors, reply, [reply](const QList<QSslError> &errors) {
    reply->setProperty(kSslError, errors.isEmpty() ? QString() : errors.first().errorString());
  });
  return reply;
}

QString HttpsImageTransfers::transport_failure(QNetworkReply &reply) {
  // Must come first: the size limit ends the transfer with abort(), which would otherwise be
  // reported below as a stall.
  if (reply.property(kTooLarge).toBool())
    return QStringLiteral("the answer is larger than %1 bytes").arg(kMaxImageBytes);
  if (reply.error() == QNetworkReply::SslHandshakeFailedError) {
    const QString why = reply.property(kSslError).toString();
    return QStringLiteral("certificate refused: ") + (why.isEmpty() ? reply.errorString() : why);
  }
  if (reply.error() == QNetworkReply::OperationCanceledError ||
      reply.error() == QNetworkReply::TimeoutError)
    return QStringLiteral("the transfer stalled");
  // An HTTP error status is judged by its status; only a reply without one failed here.
  if (reply.error() != QNetworkReply::NoError && status_of(reply) == 0)
    return QStringLiteral("no answer: ") + reply.errorString();
  return {};
}

void HttpsImageTransfers::store(const QUrl &address, QByteArray png, ImageStoreHandlers handlers) {
  if (QString why = refused(address); !why.isEmpty()) {
    fail_later(std::move(handlers.failed), std::move(why));
    return;
  }
  QNetworkRequest request(address);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
  // Limits the time without any data moving, not the whole transfer, so a slow but steady upload
  // can finish.
  request.setTransferTimeout(stall_ms_);
  // A redirect is not followed but arrives as the answer, so the signed query is not sent on to
  // another address.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply *reply = watch(network_.post(request, png));
  connect(reply, &QNetworkReply::finished, this, [reply, handlers = std::move(handlers)] {
    // Deletion is deferred because the reply is still emitting the signal that runs this code.
    reply->deleteLater();
    QString why = transport_failure(*reply);
    if (why.isEmpty()) why = store_answer_failure(status_of(*reply));
    if (!why.isEmpty()) {
      qCInfo(lcImages) << "image store failed:" << why;
      if (handlers.failed) handlers.failed(why);
      return;
    }
    if (handlers.completed) handlers.completed();
  });
}

void HttpsImageTransfers::fetch(const QUrl &address, ImageFetchHandlers handlers) {
  if (QString why = refused(address); !why.isEmpty()) {
    fail_later(std::move(handlers.failed), std::move(why));
    return;
  }
  QNetworkRequest request(address);
  request.setTransferTimeout(stall_ms_);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply *reply = watch(network_.get(request));
  // The progress handler is copied here, before the remaining handlers are moved into the finished
  // connection below.
  connect(reply, &QNetworkReply::downloadProgress, reply,
          [reply, progress = handlers.progress](qint64 loaded, qint64 total) {
            // The total is -1 when the length is unknown, so the loaded count is checked as well;
            // a large announced total stops the transfer early.
            if (loaded > kMaxImageBytes || total > kMaxImageBytes) {
              // Set before abort(), because abort() emits finished and the code there reads this
              // property.
              reply->setProperty(kTooLarge, true);
              reply->abort();
              return;
            }
            if (progress) progress(loaded, total);
          });
  connect(reply, &QNetworkReply::finished, this, [reply, handlers = std::move(handlers)] {
    reply->deleteLater();
    QString why = transport_failure(*reply);
    QImage image;
    // The body is read and decoded only when the transport itself did not fail; the picture comes
    // back through the last argument.
    if (why.isEmpty()) why = fetch_answer_failure(status_of(*reply), reply->readAll(), &image);
    if (!why.isEmpty()) {
      qCInfo(lcImages) << "image fetch failed:" << why;
      if (handlers.failed) handlers.failed(why);
      return;
    }
    if (handlers.completed) handlers.completed(image);
  });
}

} // namespace cvn::net
