/*
 * Finds items in a QML tree by object name and reads or changes them, mostly through properties
 * looked up by name at run time. The handle holds its item weakly, so each call checks for null
 * first: lookups then give an empty handle, getters a default, and setters do nothing.
 */
#include "control.h"

namespace cvn {

namespace {
// Breadth-first, so that the shallowest control of a name wins.
QQuickItem *find_descendant(QQuickItem *root, const QString &name) {
  // Starts at the children, so the root itself never matches.
  QList<QQuickItem *> level = root->childItems();
  while (!level.isEmpty()) {
    QList<QQuickItem *> next;
    for (QQuickItem *child : level) {
      if (child->objectName() == name) return child;
      next += child->childItems();
    }
    level = std::move(next);
  }
  return nullptr;
}
} // namespace

Control Control::child(const QString &name) const {
  return Control(item_ ? find_descendant(item_, name) : nullptr);
}

QQuickItem *Control::content_item() const {
  QQuickItem *item = item_.data();
  if (!item) return nullptr;
  if (auto *content = item->property("contentItem").value<QQuickItem *>()) return content;
  return item;
}

// Each part may lie at any depth below the previous one. A part that is not found empties the
// handle, and it stays empty for the rest of the path; an empty path gives this same control.
Control Control::at(const QString &path) const {
  Control c = *this;
  for (const QString &part : path.split('/', Qt::SkipEmptyParts))
    c = c.child(part);
  return c;
}

void Control::set_visible(bool visible) {
  if (item_) item_->setVisible(visible);
}

QString Control::text() const {
  return item_ ? item_->property("text").toString() : QString();
}

void Control::set_text(const QString &text) {
  if (!item_) return;
  if (item_->property("textFormat").isValid()) item_->setProperty("textFormat", 0); // PlainText
  item_->setProperty("text", text);
}

void Control::set_html(const QString &html) {
  if (!item_) return;
  if (item_->property("textFormat").isValid())
    item_->setProperty("textFormat", 4); // Text.StyledText
  item_->setProperty("text", html);
}

int Control::look() const {
  return item_ ? item_->property("look").toInt() : 0;
}

void Control::set_look(int look) {
  if (item_) item_->setProperty("look", look);
}

namespace {
// Indexed by DataState's values, so the order must match the enum.
const char *const kDataStates[] = {"loading", "empty", "ready"};
} // namespace

void Control::set_data_state(DataState state) {
  if (item_) item_->setProperty("dataState", QString::fromLatin1(kDataStates[int(state)]));
}

DataState Control::data_state() const {
  const QString shown = item_ ? item_->property("dataState").toString() : QString();
  for (int k = 0; k < 3; ++k)
    if (shown == QLatin1String(kDataStates[k])) return DataState(k);
  // A missing item or an unknown state string counts as ready.
  return DataState::Ready;
}

void Control::set_scale(qreal s) {
  if (!item_) return;
  // Qt scales about the centre by default; with the top left corner fixed, x and y stay the drawn
  // position at any scale.
  item_->setTransformOrigin(QQuickItem::TopLeft);
  item_->setScale(s);
}

void Control::scale_to_width(qreal w) {
  // Divides by the unscaled width, so repeated calls do not compound: 300 over a width of 200
  // gives 1.5 each time.
  if (item_ && item_->width() > 0) set_scale(w / item_->width());
}

void Control::scale_to_height(qreal h) {
  if (item_ && item_->height() > 0) set_scale(h / item_->height());
}

void Control::focus() {
  if (item_) item_->forceActiveFocus(Qt::OtherFocusReason);
}

} // namespace cvn
