/*
 * Turns untrusted image bytes into pages of a known width. prepare_camera_photo() runs the whole
 * chain: decode_upright() checks and scales, on_white() removes transparency, and the PNG encoder
 * makes the upload. Fetched pages and thumbnails start from decoded images and share the same
 * scaling rule. A height that scales to zero is refused on every path.
 */
#include "form_photo_pipeline.h"

#include "shell/png_encoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace cvn::photos {

namespace {

bool sane_side(int side) {
  return side >= 1 && side <= kMaxSide;
}

bool sane_stored(QSize size) {
  return sane_side(size.width()) && sane_side(size.height());
}

bool sane_page(QSize page) {
  // The width is already fixed, so the height alone judges the shape. A 100x500 photo would make
  // 1150x5750, over the limit of 4600, and a 20000x10 strip would come out 0 high.
  return page.height() >= 1 && page.height() <= kMaxPageHeight;
}

// The image drawn on opaque white: a photo library's picture may be transparent, and the
// service keeps what the paper looks like.
QImage on_white(const QImage &image) {
  if (!image.hasAlphaChannel()) return image;
  QImage white(image.size(), QImage::Format_RGB32);
  white.fill(Qt::white);
  QPainter painter(&white);
  painter.drawImage(0, 0, image);
  painter.end();
  return white;
}

// The photo upright and exactly `width` wide. The scaled size given to the reader is in the
// stored orientation, since the reader turns the image after it has scaled it.
std::variant<QImage, PhotoFault> decode_upright(const QByteArray &bytes, int width) {
  if (bytes.isEmpty()) return PhotoFault::Empty;
  if (bytes.size() > kMaxPhotoBytes) return PhotoFault::TooLarge;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  if (!reader.canRead()) return PhotoFault::NotAnImage;
  // The quarter-turn bit is also set in the 270 degree and the mirrored quarter-turn values, so
  // this one test covers each case where width and height swap.
  const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
  const QSize stored = reader.size();
  QSize page;
  if (stored.isValid()) {
    // Refused before a pixel is decoded.
    if (!sane_stored(stored)) return PhotoFault::BadSize;
    // Stored 4000x3000 with a quarter turn is 3000x4000 upright, which gives a page of 1150x1533;
    // the reader is then asked for 1533x1150.
    page = scaled_to_width(turned ? stored.transposed() : stored, width);
    if (!sane_page(page)) return PhotoFault::BadSize;
    reader.setScaledSize(turned ? page.transposed() : page);
  }
  QImage image = reader.read();
  if (image.isNull()) return PhotoFault::NotAnImage;
  if (!stored.isValid()) {
    // A format that declares no size is decoded within the reader's allocation limit.
    if (!sane_stored(image.size())) return PhotoFault::BadSize;
    // No transposing here: the reader has already turned the image it returned.
    page = scaled_to_width(image.size(), width);
    if (!sane_page(page)) return PhotoFault::BadSize;
  }
  if (image.size() != page)
    image = image.scaled(page, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

} // namespace

QString describe(PhotoFault fault) {
  switch (fault) {
  case PhotoFault::Empty:
    return QStringLiteral("The camera gave Corvane an empty photo. Please take the photo again.");
  case PhotoFault::TooLarge:
    return QStringLiteral("This photo is too large for Corvane to use. Please take it again at "
                          "a lower resolution.");
  case PhotoFault::NotAnImage:
    return QStringLiteral("Corvane can't read this photo. Please take the photo again.");
  case PhotoFault::BadSize:
    return QStringLiteral("This photo's size can't be used for a form page. Please take a photo "
                          "of the whole page.");
  case PhotoFault::NotEncoded:
    return QStringLiteral("Corvane couldn't prepare this photo for upload. Please take the "
                          "photo again.");
  }
  return {};
}

QSize scaled_to_width(QSize size, int width) {
  // Avoids dividing by zero; callers take the height of 0 as unusable.
  if (size.width() <= 0 || size.height() <= 0) return {width, 0};
  // The product is formed in 64 bits, so a large height cannot overflow int before the division.
  return {width, int(qint64(size.height()) * width / size.width())};
}

PhotoOutcome prepare_camera_photo(const QByteArray &bytes) {
  std::variant<QImage, PhotoFault> decoded = decode_upright(bytes, kPageWidth);
  if (const auto *fault = std::get_if<PhotoFault>(&decoded)) return *fault;
  PagePhoto photo{on_white(std::get<QImage>(decoded)), {}};
  photo.png = encode_png(photo.image);
  if (photo.png.isEmpty()) return PhotoFault::NotEncoded;
  return photo;
}

QImage held_stored_page(const QImage &fetched) {
  if (fetched.isNull() || !sane_stored(fetched.size())) return {};
  if (fetched.width() <= kPageWidth) return fetched;
  const QSize held = scaled_to_width(fetched.size(), kPageWidth);
  if (held.height() < 1) return {};
  return fetched.scaled(held, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage thumbnail(const QImage &page) {
  const QSize size = scaled_to_width(page.size(), kThumbnailWidth);
  // A null page has size 0x0 and so height 0. A 1150x1533 page becomes 304x405.
  if (page.isNull() || size.height() < 1) return {};
  return on_white(page).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace cvn::photos
