/*
 * Answers chosen URL paths from memory and sends the other requests through Qt's own manager.
 * createRequest() looks the path up; a match gets a reply object that already holds its status and
 * body, and the event loop later delivers it through the usual signals. Delivered and aborted
 * replies both end in finish(), which adds to a counter owned by the manager.
 */
#include "recording_network.h"

#include <QNetworkReply>
#include <QTimer>
#include <cstring>

namespace cvn {

namespace {

// A reply that finishes with a canned status and body, in one piece; an HTTP error status
// sets the network error Qt gives such a status.
class CannedWebReply final : public QNetworkReply {
public:
  CannedWebReply(QNetworkAccessManager::Operation op, const QNetworkRequest &request,
                 WebAnswer answer, std::size_t &finished_count, QObject *parent)
      : QNetworkReply(parent), body_(std::move(answer.body)), finished_count_(finished_count) {
    setRequest(request);
    setUrl(request.url());
    setOperation(op);
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, answer.status);
    setHeader(QNetworkRequest::ContentLengthHeader, body_.size());
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (answer.status == 404)
      setError(ContentNotFoundError, QStringLiteral("Not Found"));
    else if (answer.status >= 400)
      setError(UnknownContentError, QStringLiteral("HTTP status %1").arg(answer.status));
    // Delivery waits for the event loop so that the caller can connect its handlers first. With
    // `this` as context, the timer does nothing once the reply is destroyed.
    QTimer::singleShot(0, this, [this] { deliver(); });
  }

  void abort() override {
    // A reply finishes once: without this check a late abort would count it again and repeat its
    // signals.
    if (isFinished()) return;
    setError(OperationCanceledError, QStringLiteral("Operation canceled"));
    finish();
  }
  qint64 bytesAvailable() const override {
    return body_.size() - pos_ + QNetworkReply::bytesAvailable();
  }
  bool isSequential() const override { return true; }

protected:
  qint64 readData(char *data, qint64 max) override {
    // Reads are cut to what is left: a 10-byte body read 4 bytes at a time gives 4, 4, then 2.
    const qint64 n = std::min<qint64>(max, body_.size() - pos_);
    std::memcpy(data, body_.constData() + pos_, static_cast<size_t>(n));
    pos_ += n;
    return n;
  }

private:
  void deliver() {
    if (isFinished()) return;
    emit metaDataChanged();
    emit downloadProgress(body_.size(), body_.size());
    if (isFinished()) return; // aborted by a progress handler
    if (!body_.isEmpty()) emit readyRead();
    finish();
  }
  // The state and the count are updated before the signals, so a finished handler already sees
  // this reply counted.
  void finish() {
    setFinished(true);
    ++finished_count_;
    if (error() != NoError) emit errorOccurred(error());
    emit finished();
  }

  QByteArray body_;
  qint64 pos_ = 0;
  std::size_t &finished_count_;
};

} // namespace

QNetworkReply *RecordingNetwork::createRequest(Operation op, const QNetworkRequest &request,
                                               QIODevice *outgoing_data) {
  requested_.push_back(request.url());
  // Only the path is compared, so the host and the query string make no difference.
  if (const auto canned = answers_.constFind(request.url().path()); canned != answers_.cend())
    return new CannedWebReply(op, request, *canned, canned_finished_, this);
  QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, outgoing_data);
  if (on_created_ && reply) on_created_(reply);
  return reply;
}

} // namespace cvn
