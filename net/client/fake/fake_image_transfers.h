// Image transfers for screen tests: records every store and fetch, and lets the test answer
// each one (progress, an image, an HTTP status with a body, a failure). An answer runs the
// request's handlers at once; each request takes one final answer, later ones are ignored.
#pragma once

#include "net/client/image_transfers.h"

#include <QString>
#include <QUrl>
#include <cstddef>
#include <optional>
#include <vector>

namespace cvn::net {

class FakeImageTransfers : public ImageTransfers {
public:
  struct Request {
    enum class Kind { Store, Fetch };
    Kind kind = Kind::Fetch;
    QUrl address;
    QByteArray body; // the PNG of a store
    bool answered = false;
  };

  void store(const QUrl &address, QByteArray png, ImageStoreHandlers handlers) override;
  void fetch(const QUrl &address, ImageFetchHandlers handlers) override;

  const std::vector<Request> &requests() const { return requests_; }
  // The index of the latest request of this kind whose path is `path`, if any.
  std::optional<std::size_t> last(Request::Kind kind, const QString &path = {}) const;
  std::size_t count(Request::Kind kind) const;
  std::size_t unanswered() const;

  // A fetch's progress report; ignored for a store or an answered request.
  void progress(std::size_t index, qint64 loaded, qint64 total);
  // The service's answer, judged as the HTTPS transfers judge it (2xx only, a fetch's body
  // must be an image).
  void answer_status(std::size_t index, int http_status, const QByteArray &body = {});
  // A 200 answer: the store kept, or the fetch brings `image` (as PNG bytes).
  void complete(std::size_t index, const QImage &image = {});
  // No answer at all (the host unreachable, a refused certificate).
  void fail(std::size_t index, const QString &reason = QStringLiteral("no answer"));

private:
  struct Pending {
    ImageStoreHandlers store;
    ImageFetchHandlers fetch;
  };
  // The request if it can still be answered.
  Request *open(std::size_t index);

  std::vector<Request> requests_;
  std::vector<Pending> handlers_;
};

} // namespace cvn::net
