#include "fixture_photos.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace cvn::platform::fixtures {

QByteArray page_jpeg(QSize stored, int quality) {
  QImage image(stored, QImage::Format_RGB32);
  image.fill(kPaper);
  QPainter painter(&image);
  painter.fillRect(0, 0, stored.width(), qMax(1, stored.height() / 8), kBand);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", quality);
  return bytes;
}

QByteArray with_exif_orientation(const QByteArray &jpeg, quint16 orientation) {
  // TIFF, big-endian ("MM", 42), its first directory at offset 8: one entry, tag 0x0112 of
  // type SHORT (3), count 1, the value left-justified in the four value bytes; then the
  // offset of the next directory, 0 for none.
  const char tiff[] = {'M',
                       'M',
                       0x00,
                       0x2A,
                       0x00,
                       0x00,
                       0x00,
                       0x08,
                       0x00,
                       0x01,
                       0x01,
                       0x12,
                       0x00,
                       0x03,
                       0x00,
                       0x00,
                       0x00,
                       0x01,
                       char(orientation >> 8),
                       char(orientation & 0xFF),
                       0x00,
                       0x00,
                       0x00,
                       0x00,
                       0x00,
                       0x00};
  QByteArray payload = QByteArray("Exif\0\0", 6) + QByteArray(tiff, sizeof tiff);
  const int length = int(payload.size()) + 2; // the length field counts itself
  QByteArray segment("\xFF\xE1", 2);
  segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
  if (!jpeg.startsWith("\xFF\xD8")) return jpeg;
  return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray portrait_photo_tagged() {
  return with_exif_orientation(page_jpeg({400, 300}), 6);
}

} // namespace cvn::platform::fixtures
