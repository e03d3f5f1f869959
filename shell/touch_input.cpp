#include "touch_input.h"

#include "platform/clock.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QStyleHints>
#include <algorithm>

namespace cvn {

namespace {

// A text accepts presses for its links, and passes on a press that falls beside them.
bool takes_press(QQuickItem &item, QPointF local) {
  if (!(item.acceptedMouseButtons() & Qt::LeftButton)) return false;
  if (!item.inherits("QQuickText")) return true;
  QString link;
  QMetaObject::invokeMethod(&item, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, local.x()),
                            Q_ARG(qreal, local.y()));
  return !link.isEmpty();
}

// The topmost visible, enabled item at `scene` for which `wanted` holds, in Qt Quick's order:
// children above their parent unless their z is negative, nothing outside a clipping item.
template <class Wanted> QQuickItem *topmost(QQuickItem &item, QPointF scene, const Wanted &wanted) {
  if (!item.isVisible() || !item.isEnabled()) return nullptr;
  const QPointF local = item.mapFromScene(scene);
  const bool inside = item.contains(local);
  if (item.clip() && !inside) return nullptr;
  const bool self = inside && wanted(item, local);
  QList<QQuickItem *> children = item.childItems();
  std::stable_sort(children.begin(), children.end(),
                   [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    if ((*it)->z() < 0 && self) return &item;
    if (QQuickItem *hit = topmost(**it, scene, wanted)) return hit;
  }
  return self ? &item : nullptr;
}

bool lies_within(const QQuickItem *item, const QQuickItem &ancestor) {
  for (; item; item = item->parentItem())
    if (item == &ancestor) return true;
  return false;
}

// Whether a press lands on the page's bare surface: the page is what is drawn there, and
// what takes the press (`target`, null for nothing) is the page itself or a scrolling pane
// of it, which takes presses only to drag.
bool lands_on_page(const QQuickItem &page, const QQuickItem *drawn, const QQuickItem *target) {
  if (!page.isVisible() || !lies_within(drawn, page)) return false;
  return !target || target == &page ||
         (target->inherits("QQuickFlickable") && lies_within(target, page));
}

} // namespace

TouchInput::TouchInput(QQuickWindow &stage, platform::Clock &clock, QObject *parent)
    : QObject(parent), stage_(stage), clock_(clock) {
  stage_.installEventFilter(this);
}

qint64 TouchInput::now_ms() const {
  return clock_.now_ms();
}

TouchInput::Handlers &TouchInput::handlers_for(const Control &c, bool pointer) {
  QQuickItem *item = c.item();
  Q_ASSERT(item);
  if (pointer) item->setAcceptedMouseButtons(Qt::LeftButton);
  auto it = handlers_.find(item);
  if (it == handlers_.end()) {
    item->installEventFilter(this);
    connect(item, &QObject::destroyed, this, [this, item] { handlers_.remove(item); });
    it = handlers_.insert(item, Handlers{});
  }
  it->pointer = it->pointer || pointer;
  return *it;
}

void TouchInput::on_press(const Control &c, PointerFn fn) {
  if (c.exists()) handlers_for(c, true).press.push_back(std::move(fn));
}
void TouchInput::on_release(const Control &c, PointerFn fn) {
  if (c.exists()) handlers_for(c, true).release.push_back(std::move(fn));
}
void TouchInput::on_move(const Control &c, PointerFn fn) {
  if (c.exists()) handlers_for(c, true).move.push_back(std::move(fn));
}
void TouchInput::on_click(const Control &c, PointerFn fn) {
  if (c.exists()) handlers_for(c, true).click.push_back(std::move(fn));
}
void TouchInput::on_key_release(const Control &c, KeyFn fn) {
  if (c.exists()) handlers_for(c, false).key_release.push_back(std::move(fn));
}
void TouchInput::on_page_tap(const Control &page, PointerFn fn) {
  if (page.exists()) pages_.push_back({page.item(), std::move(fn)});
}

void TouchInput::page_press(const PointerInfo &press) {
  if (pages_.empty()) return;
  page_press_at_ = press.scene_pos;
  QQuickItem &scene = *stage_.contentItem();
  const QQuickItem *drawn =
      topmost(scene, press.scene_pos, [](QQuickItem &, QPointF) { return true; });
  const QQuickItem *target = topmost(scene, press.scene_pos, takes_press);
  for (PageTap &tap : pages_)
    tap.pressed = tap.page && lands_on_page(*tap.page, drawn, target);
}

void TouchInput::page_release(const PointerInfo &release) {
  // Farther than a drag starts, the press scrolled the page instead.
  const bool still = (release.scene_pos - page_press_at_).manhattanLength() <=
                     QGuiApplication::styleHints()->startDragDistance();
  std::vector<PointerFn> taps;
  for (PageTap &tap : pages_) {
    if (std::exchange(tap.pressed, false) && still) taps.push_back(tap.fn);
  }
  for (const auto &fn : taps) // a handler may subscribe more pages
    fn(release);
}

bool TouchInput::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if (watched == &stage_) {
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
      const auto *mouse = static_cast<QMouseEvent *>(event);
      const PointerInfo info{clock_.now_ms(), mouse->scenePosition()};
      const auto &fns = type == QEvent::MouseButtonPress ? stage_press_ : stage_release_;
      for (const auto &fn : std::vector<PointerFn>(fns))
        fn(info);
      type == QEvent::MouseButtonPress ? page_press(info) : page_release(info);
    }
    return false;
  }
  auto it = handlers_.find(watched);
  if (it == handlers_.end()) return false;
  auto *item = static_cast<QQuickItem *>(watched);
  // A text field still takes its own presses, which give it the focus and place the cursor;
  // any other control's presses end with its handlers.
  const bool field_too = item->flags() & QQuickItem::ItemAcceptsInputMethod;
  switch (type) {
  case QEvent::MouseButtonPress: {
    if (!it->pointer) return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    it->pressed = true;
    const auto fns = it->press; // a handler may register more handlers
    for (const auto &fn : fns)
      fn({clock_.now_ms(), mouse->scenePosition()});
    event->accept();
    return !field_too;
  }
  case QEvent::MouseMove: {
    if (!it->pointer || !it->pressed || it->move.empty()) return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const auto fns = it->move;
    for (const auto &fn : fns)
      fn({clock_.now_ms(), mouse->scenePosition()});
    event->accept();
    return !field_too;
  }
  case QEvent::MouseButtonRelease: {
    if (!it->pointer) return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const PointerInfo info{clock_.now_ms(), mouse->scenePosition()};
    const bool was_pressed = std::exchange(it->pressed, false);
    const bool inside = item->contains(item->mapFromScene(mouse->scenePosition()));
    const auto release = it->release;
    const auto click = it->click;
    for (const auto &fn : release)
      fn(info);
    if (was_pressed && inside)
      for (const auto &fn : click)
        fn(info);
    event->accept();
    return !field_too;
  }
  case QEvent::KeyRelease: {
    const int key = static_cast<QKeyEvent *>(event)->key();
    const auto fns = it->key_release;
    for (const auto &fn : fns)
      fn(key);
    return false; // the field still sees its own key events
  }
  default:
    return false;
  }
}

} // namespace cvn
