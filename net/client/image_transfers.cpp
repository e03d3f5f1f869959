/*
 * Judges finished answers from their status and body alone; the fetch check runs the store check
 * first, so an error page is never decoded.
 */
#include "image_transfers.h"

namespace cvn::net {

QString store_answer_failure(int http_status) {
  if (http_status >= 200 && http_status < 300) return {};
  if (http_status == 0) return QStringLiteral("no HTTP status in the answer");
  return QStringLiteral("the service answered HTTP %1").arg(http_status);
}

// `image` is assigned only on success; an empty body fails as not an image.
QString fetch_answer_failure(int http_status, const QByteArray &body, QImage *image) {
  if (QString why = store_answer_failure(http_status); !why.isEmpty()) return why;
  QImage decoded = QImage::fromData(body);
  if (decoded.isNull())
    return QStringLiteral("the answer is not an image (%1 bytes)").arg(body.size());
  *image = std::move(decoded);
  return {};
}

} // namespace cvn::net
