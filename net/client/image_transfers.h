// Storing and fetching images at the website's image scripts (image_request.h builds the
// addresses). Each request reports exactly one outcome, later, on the UI thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <functional>

namespace cvn::net {

struct ImageStoreHandlers {
  // The service answered with a 2xx status: the image is kept.
  std::function<void()> completed;
  // Anything else: no answer, a refused certificate, another status. The reason is for the
  // log and never holds the address (its query carries the password).
  std::function<void(const QString &reason)> failed;
};

struct ImageFetchHandlers {
  // While the body arrives; `total` is -1 when the service did not say.
  std::function<void(qint64 loaded, qint64 total)> progress;
  // A 2xx answer whose body decodes as an image.
  std::function<void(const QImage &image)> completed;
  // No answer, another status, or a body that is not an image (none stored yet).
  std::function<void(const QString &reason)> failed;
};

class ImageTransfers {
public:
  virtual ~ImageTransfers() = default;
  // POSTs `png` with the Content-Type image/png.
  virtual void store(const QUrl &address, QByteArray png, ImageStoreHandlers handlers) = 0;
  virtual void fetch(const QUrl &address, ImageFetchHandlers handlers) = 0;
};

// How a finished answer ends, shared by the HTTPS transfers and the fake: a store counts
// only with a 2xx status, a fetch only with a 2xx status and a body that is an image.
// Returns the failure reason, or an empty text when the answer counts.
QString store_answer_failure(int http_status);
QString fetch_answer_failure(int http_status, const QByteArray &body, QImage *image);

} // namespace cvn::net
