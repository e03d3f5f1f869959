/*
 * Draws an image scaled and centred inside a container item. show_picture finds or makes the
 * container's picture and hands it the image; set_image stores that and asks for a repaint, and
 * paint later fits whatever image is then held to the current size.
 */
#include "picture_item.h"

#include <QPainter>

namespace cvn {

PictureItem::PictureItem(QQuickItem *parent) : QQuickPaintedItem(parent) {
  // show_picture searches by this name; without it each call would add another picture.
  setObjectName(QString::fromLatin1(kName));
  setAntialiasing(true);
  if (parent) {
    // Follows the container's size, as anchors.fill would.
    auto follow = [this, parent] { setSize(parent->size()); };
    connect(parent, &QQuickItem::widthChanged, this, follow);
    connect(parent, &QQuickItem::heightChanged, this, follow);
    follow();
  }
}

void PictureItem::set_image(const QImage &image) {
  image_ = image;
  emit image_changed();
  update();
}

void PictureItem::paint(QPainter *painter) {
  if (image_.isNull() || width() <= 0 || height() <= 0) return;
  // A 400 by 200 image in a 100 by 100 item becomes 100 by 50, drawn from y = 25.
  const QSizeF fitted = QSizeF(image_.size()).scaled(size(), Qt::KeepAspectRatio);
  const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2,
                      fitted.width(), fitted.height());
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(target, image_);
}

void show_picture(const Control &container, const QImage &image) {
  QQuickItem *box = container.item();
  if (!box) return;
  auto *picture = box->findChild<PictureItem *>(QString::fromLatin1(PictureItem::kName),
                                                Qt::FindDirectChildrenOnly);
  if (!picture) picture = new PictureItem(box);
  picture->set_image(image);
}

} // namespace cvn
