// A real network access manager that tells an observer about every reply it creates, and
// can answer chosen paths itself with canned website replies.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QUrl>
#include <functional>
#include <vector>

namespace cvn {

// A canned reply of the website: an HTTP status and a body.
struct WebAnswer {
  int status = 200;
  QByteArray body;
};

// The gateway posts through an ordinary QNetworkAccessManager; this one only adds a hook
// so the test driver can pair each reply with the call that was just sent, and a table of
// paths it answers without going out (the website's pictures).
class RecordingNetwork final : public QNetworkAccessManager {
public:
  using ReplyFn = std::function<void(QNetworkReply *)>;

  // Called right after a reply is created, before the caller connects to it, so the
  // observer's finished handler runs before the app's. Not called for canned replies.
  void on_reply_created(ReplyFn fn) { on_created_ = std::move(fn); }
  // Requests for this URL path, on any host, get `answer` after the event loop turns, as
  // a real reply would arrive.
  void answer_path(const QString &path, WebAnswer answer) { answers_.insert(path, answer); }
  // Every address requested, in order, answered here or not.
  const std::vector<QUrl> &requested() const { return requested_; }
  // How many canned replies have finished (delivered or aborted).
  std::size_t canned_finished() const { return canned_finished_; }

protected:
  QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                               QIODevice *outgoing_data) override;

private:
  ReplyFn on_created_;
  QHash<QString, WebAnswer> answers_;
  std::vector<QUrl> requested_;
  std::size_t canned_finished_ = 0;
};

} // namespace cvn
