/*
 * Paints the strokes of a signature as it is drawn, and the stored signature turned back for
 * reading. Both items settle their size on construction; a stroke then grows through line_to,
 * which requests the repaint, while the picture scales its image on painting.
 */
#include "signature_items.h"

#include <QPainter>
#include <QPen>

namespace cvn {

StrokeItem::StrokeItem(QQuickItem *surface, QPointF start) : QQuickPaintedItem(surface) {
  setObjectName(QString::fromLatin1(kName));
  setAntialiasing(true);
  setSize(surface->size());
  points_ << start;
}

void StrokeItem::line_to(QPointF point) {
  points_ << point;
  update();
}

void StrokeItem::paint(QPainter *painter) {
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(
      QPen(QColor::fromRgb(kColour), kWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter->drawPolyline(points_);
}

TurnedPicture::TurnedPicture(QQuickItem *container, const QImage &image, QSizeF room)
    : QQuickPaintedItem(container), image_(image) {
  setObjectName(QString::fromLatin1(kName));
  setAntialiasing(true);
  QSizeF turned(image.height(), image.width());
  if (turned.width() > room.width() || turned.height() > room.height())
    turned.scale(room, Qt::KeepAspectRatio);
  setSize(turned);
}

void TurnedPicture::paint(QPainter *painter) {
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  // A quarter turn counter-clockwise about the origin, then down by the turned height, so
  // the top left corner stays at the origin.
  painter->translate(0, height());
  painter->rotate(-90);
  // The painter is already turned, so the item's sides swap back: an 800 by 300 item draws its
  // image into a 300 by 800 rectangle.
  painter->drawImage(QRectF(0, 0, height(), width()), image_);
}

} // namespace cvn
