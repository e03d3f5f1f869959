#include "touch_input.h"

#include "platform/clock.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>

namespace cvn {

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
void TouchInput::on_click(const Control &c, PointerFn fn) {
  if (c.exists()) handlers_for(c, true).click.push_back(std::move(fn));
}
void TouchInput::on_key_release(const Control &c, KeyFn fn) {
  if (c.exists()) handlers_for(c, false).key_release.push_back(std::move(fn));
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
    }
    return false;
  }
  auto it = handlers_.find(watched);
  if (it == handlers_.end()) return false;
  auto *item = static_cast<QQuickItem *>(watched);
  switch (type) {
  case QEvent::MouseButtonPress: {
    if (!it->pointer) return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    it->pressed = true;
    const auto fns = it->press; // a handler may register more handlers
    for (const auto &fn : fns)
      fn({clock_.now_ms(), mouse->scenePosition()});
    event->accept();
    return true;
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
    return true;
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
