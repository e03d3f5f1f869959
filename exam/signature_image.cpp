#include "signature_image.h"

#include <QBuffer>
#include <QPainter>
#include <QTransform>

namespace cvn {

QImage turned_for_storage(const QImage &drawing) {
  const qreal w = drawing.width(), h = drawing.height();
  QImage out(drawing.height(), drawing.width(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter painter(&out);
  // Qt maps a point through the left factor first, so this reads in the order applied.
  painter.setTransform(QTransform::fromTranslate(-w / 2, -h / 2) * QTransform().rotate(90) *
                       QTransform::fromTranslate(h / 2, w / 2));
  painter.drawImage(0, 0, drawing);
  return out;
}

QByteArray png_bytes(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

} // namespace cvn
