// A typed handle on one named control of a layout: visibility, text, look and geometry.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>

namespace cvn {

// What a place that shows the service's data shows: its loading look while the data is on
// its way, its empty look when the reply held none, or the data (shell/qml/DataState.qml).
enum class DataState { Loading, Empty, Ready };

// Null-safe: every operation on a handle whose control is missing does nothing.
class Control {
public:
  Control() = default;
  explicit Control(QQuickItem *item) : item_(item) {}

  QQuickItem *item() const { return item_.data(); }
  bool exists() const { return !item_.isNull(); }
  QString name() const { return item_ ? item_->objectName() : QString(); }

  // The shallowest descendant with this instance name (breadth-first, in child order).
  Control child(const QString &name) const;
  // A descendant by a path of instance names: "login_mc/signin_button_mc".
  Control at(const QString &path) const;
  // Where a list's rows go: a scroll pane's content item, or the item itself when it does
  // not scroll; null when there is no item.
  QQuickItem *content_item() const;

  void show() { set_visible(true); }
  void hide() { set_visible(false); }
  void set_visible(bool visible);
  bool visible() const { return item_ && item_->isVisible(); }

  QString text() const;
  void set_text(const QString &text);
  // Text in the simple HTML subset (markup interpreted).
  void set_html(const QString &html);
  // The numbered look of a control with several looks (1-based), 0 when it has none.
  int look() const;
  void set_look(int look);
  // The `dataState` of a layout (or a list pane) that shows the service's data.
  void set_data_state(DataState state);
  DataState data_state() const;

  qreal x() const { return item_ ? item_->x() : 0; }
  qreal y() const { return item_ ? item_->y() : 0; }
  void set_x(qreal x) {
    if (item_) item_->setX(x);
  }
  void set_y(qreal y) {
    if (item_) item_->setY(y);
  }
  // Scaled size as drawn, and the size the layout was designed at.
  qreal width() const { return item_ ? item_->width() * item_->scale() : 0; }
  qreal height() const { return item_ ? item_->height() * item_->scale() : 0; }
  qreal design_width() const { return item_ ? item_->width() : 0; }
  qreal design_height() const { return item_ ? item_->height() : 0; }
  void set_scale(qreal s);
  qreal scale() const { return item_ ? item_->scale() : 1; }
  // Scales uniformly so the drawn width is `w`.
  void scale_to_width(qreal w);
  void scale_to_height(qreal h);

  void focus();
  bool has_focus() const { return item_ && item_->hasActiveFocus(); }

  bool operator==(const Control &o) const { return item_ == o.item_; }

private:
  QPointer<QQuickItem> item_;
};

} // namespace cvn
