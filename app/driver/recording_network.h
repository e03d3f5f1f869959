// A real network access manager that tells an observer about every reply it creates.
#pragma once

#include <QNetworkAccessManager>
#include <functional>

namespace cvn {

// The gateway posts through an ordinary QNetworkAccessManager; this one only adds a hook
// so the test driver can pair each reply with the call that was just sent.
class RecordingNetwork final : public QNetworkAccessManager {
public:
  using ReplyFn = std::function<void(QNetworkReply *)>;

  // Called right after a reply is created, before the caller connects to it, so the
  // observer's finished handler runs before the app's.
  void on_reply_created(ReplyFn fn) { on_created_ = std::move(fn); }

protected:
  QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                               QIODevice *outgoing_data) override;

private:
  ReplyFn on_created_;
};

} // namespace cvn
