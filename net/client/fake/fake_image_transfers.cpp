/*
 * Stands in for the network by keeping requests in a table until a test answers them by index.
 * store() and fetch() append to requests_ and handlers_ together, so one index names the same
 * transfer in both. answer_status(), complete() and fail() go through open(), mark the request
 * answered and then run its handlers before returning.
 */
#include "fake_image_transfers.h"

#include <QBuffer>

namespace cvn::net {

void FakeImageTransfers::store(const QUrl &address, QByteArray png, ImageStoreHandlers handlers) {
  // Both tables must grow together; the unused half of the Pending entry stays empty.
  requests_.push_back({Request::Kind::Store, address, std::move(png)});
  handlers_.push_back({std::move(handlers), {}});
}

void FakeImageTransfers::fetch(const QUrl &address, ImageFetchHandlers handlers) {
  requests_.push_back({Request::Kind::Fetch, address, {}});
  handlers_.push_back({{}, std::move(handlers)});
}

std::optional<std::size_t> FakeImageTransfers::last(Request::Kind kind, const QString &path) const {
  // Walks backwards with an unsigned index: with three requests it tries 2, 1, 0 and stops. An
  // empty path matches any address.
  for (std::size_t i = requests_.size(); i-- > 0;)
    if (requests_[i].kind == kind && (path.isEmpty() || requests_[i].address.path() == path))
      return i;
  return std::nullopt;
}

std::size_t FakeImageTransfers::count(Request::Kind kind) const {
  std::size_t n = 0;
  for (const Request &r : requests_)
    n += r.kind == kind;
  return n;
}

std::size_t FakeImageTransfers::unanswered() const {
  std::size_t n = 0;
  for (const Request &r : requests_)
    n += !r.answered;
  return n;
}

FakeImageTransfers::Request *FakeImageTransfers::open(std::size_t index) {
  if (index >= requests_.size() || requests_[index].answered) return nullptr;
  return &requests_[index];
}

void FakeImageTransfers::progress(std::size_t index, qint64 loaded, qint64 total) {
  Request *r = open(index);
  if (!r || r->kind != Request::Kind::Fetch) return;
  // Does not mark the request answered, so progress can be reported repeatedly before the final
  // answer.
  if (auto fn = handlers_[index].fetch.progress) fn(loaded, total);
}

void FakeImageTransfers::answer_status(std::size_t index, int http_status, const QByteArray &body) {
  Request *r = open(index);
  if (!r) return;
  // Marked before the handlers run, so a handler that answers the same index again is ignored.
  r->answered = true;
  // Copied: a handler may start another request, which grows the table.
  const Pending pending = handlers_[index];
  if (r->kind == Request::Kind::Store) {
    const QString why = store_answer_failure(http_status);
    if (why.isEmpty()) {
      if (pending.store.completed) pending.store.completed();
    } else if (pending.store.failed) {
      pending.store.failed(why);
    }
    return;
  }
  QImage image;
  const QString why = fetch_answer_failure(http_status, body, &image);
  if (why.isEmpty()) {
    if (pending.fetch.completed) pending.fetch.completed(image);
  } else if (pending.fetch.failed) {
    pending.fetch.failed(why);
  }
}

void FakeImageTransfers::complete(std::size_t index, const QImage &image) {
  QByteArray png;
  // A null image leaves the body empty, which suits a store; a fetch needs a real image to
  // succeed.
  if (!image.isNull()) {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
  }
  answer_status(index, 200, png);
}

void FakeImageTransfers::fail(std::size_t index, const QString &reason) {
  Request *r = open(index);
  if (!r) return;
  r->answered = true;
  const Pending pending = handlers_[index];
  // Refers into the local copy, so it stays valid if the handler starts another request.
  const auto &failed =
      r->kind == Request::Kind::Store ? pending.store.failed : pending.fetch.failed;
  if (failed) failed(reason);
}

} // namespace cvn::net
