// What the signature screen puts into its layout from C++: the strokes drawn on the drawing
// surface, and the stored signature shown turned back the way it was drawn.
#pragma once

#include <QImage>
#include <QPolygonF>
#include <QQuickPaintedItem>

namespace cvn {

// One stroke: straight segments through the touch points, 15 units wide in 0x222222. It
// covers its parent (the drawing surface), in whose coordinates its points lie.
class StrokeItem : public QQuickPaintedItem {
  Q_OBJECT
public:
  static constexpr qreal kWidth = 15;
  static constexpr QRgb kColour = 0x222222;
  static constexpr const char *kName = "stroke_mc";

  StrokeItem(QQuickItem *surface, QPointF start);

  void line_to(QPointF point);
  const QPolygonF &points() const { return points_; }

  void paint(QPainter *painter) override;

private:
  QPolygonF points_;
};

// The stored signature, a portrait image in which the writing runs top to bottom, drawn a
// quarter turn counter-clockwise so that it reads across as it was written. The item is as
// wide as the image is high and as high as it is wide, placed at its container's origin;
// an image larger than `room` is shown scaled down to fit it.
class TurnedPicture : public QQuickPaintedItem {
  Q_OBJECT
public:
  static constexpr const char *kName = "stored_signature_mc";

  TurnedPicture(QQuickItem *container, const QImage &image, QSizeF room);

  const QImage &image() const { return image_; }
  void paint(QPainter *painter) override;

private:
  QImage image_;
};

} // namespace cvn
