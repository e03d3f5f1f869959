// A network access manager that records each request and answers from a script, so the
// gateway's exact bytes can be checked without a server.
#pragma once

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <deque>

namespace cvn::test {

// A finished reply with a canned body or a canned transport error.
class CannedReply : public QNetworkReply {
public:
  CannedReply(const QNetworkRequest &request, QByteArray body, QNetworkReply::NetworkError error,
              QObject *parent)
      : QNetworkReply(parent), body_(std::move(body)) {
    setRequest(request);
    setUrl(request.url());
    setOperation(QNetworkAccessManager::PostOperation);
    // QIODevice hands out data only from an open device, so without this the body would read as
    // empty.
    open(QIODevice::ReadOnly);
    if (error != NoError)
      setError(error, QStringLiteral("canned failure"));
    else
      setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
    // The zero timer holds the signals back until the event loop runs again, after the caller has
    // received the reply and connected to it. An error is announced before the finish.
    QTimer::singleShot(0, this, [this, error] {
      if (error != NoError) emit errorOccurred(error);
      setFinished(true);
      emit finished();
    });
  }
  // Does nothing, so an aborted reply still finishes with its canned outcome.
  void abort() override {}
  qint64 bytesAvailable() const override {
    // Bytes QIODevice has already pulled into its own buffer are past `pos_` but still unread, so
    // both counts are added.
    return body_.size() - pos_ + QIODevice::bytesAvailable();
  }

protected:
  qint64 readData(char *data, qint64 max) override {
    const qint64 n = std::min<qint64>(max, body_.size() - pos_);
    memcpy(data, body_.constData() + pos_, size_t(n));
    pos_ += n;
    return n;
  }

private:
  QByteArray body_;
  qint64 pos_ = 0;
};

class RecordingNetwork : public QNetworkAccessManager {
public:
  struct Answer {
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
  };
  struct Sent {
    QNetworkRequest request;
    QByteArray body;
  };

  // Answers are used up in the order given, one for each request.
  void answer(Answer a) { answers_.push_back(std::move(a)); }
  std::vector<Sent> sent;

protected:
  QNetworkReply *createRequest(Operation, const QNetworkRequest &request,
                               QIODevice *outgoing) override {
    // Reading the body here consumes the outgoing device; the reply never needs it.
    sent.push_back({request, outgoing ? outgoing->readAll() : QByteArray()});
    Answer a;
    if (!answers_.empty()) {
      a = std::move(answers_.front());
      answers_.pop_front();
    } else {
      // A request beyond the script fails as a refused connection instead of waiting forever.
      a.error = QNetworkReply::ConnectionRefusedError;
    }
    return new CannedReply(request, a.body, a.error, this);
  }

private:
  std::deque<Answer> answers_;
};

} // namespace cvn::test
