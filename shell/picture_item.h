// A picture placed in a layout's container from C++: it fills the container and draws its
// image whole, scaled to fit with the aspect ratio kept and centred. Layouts only name the
// container; the controller that loaded the image puts it there.
#pragma once

#include "shell/control.h"

#include <QImage>
#include <QQuickPaintedItem>

namespace cvn {

class PictureItem : public QQuickPaintedItem {
  Q_OBJECT
  // The size of the image shown, for tests and accessibility checks; empty when none.
  Q_PROPERTY(QSize imageSize READ image_size NOTIFY image_changed)
public:
  explicit PictureItem(QQuickItem *parent = nullptr);

  void set_image(const QImage &image);
  const QImage &image() const { return image_; }
  QSize image_size() const { return image_.size(); }

  void paint(QPainter *painter) override;

  // The instance name of the picture inside its container.
  static constexpr const char *kName = "picture_mc";

signals:
  void image_changed();

private:
  QImage image_;
};

// Shows `image` in `container` (a picture of its own, made on first use); a null container
// does nothing.
void show_picture(const Control &container, const QImage &image);

} // namespace cvn
