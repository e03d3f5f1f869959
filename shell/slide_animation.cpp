#include "slide_animation.h"

#include <QQuickItem>
#include <algorithm>

namespace cvn {

qreal SlideAnimation::ease_out(qreal t) {
  const qreal left = 1 - std::clamp<qreal>(t, 0, 1);
  return 1 - left * left * left * left * left;
}

SlideAnimation::SlideAnimation(QQuickItem &target, platform::Clock &clock)
    : QObject(&target), item_(target), clock_(clock) {}

SlideAnimation::~SlideAnimation() {
  halt();
}

SlideAnimation *SlideAnimation::on(const Control &target) {
  QQuickItem *item = target.item();
  return item ? item->findChild<SlideAnimation *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void SlideAnimation::slide(const Control &target, qreal y, platform::Clock &clock) {
  QQuickItem *item = target.item();
  if (!item) return;
  SlideAnimation *slide = on(target);
  if (!slide) slide = new SlideAnimation(*item, clock); // owned by the item
  slide->start(y);
}

void SlideAnimation::stop(const Control &target) {
  if (SlideAnimation *slide = on(target)) slide->halt();
}

void SlideAnimation::start(qreal y) {
  halt();
  from_ = item_.y();
  to_ = y;
  if (from_ == to_) return; // already there: no timer to forget
  start_ms_ = clock_.now_ms();
  timer_ = clock_.start_timer(kStepMs, /*repeat=*/true, [this] { step(); });
}

void SlideAnimation::step() {
  // A clock set back (the device's time changed) counts as the start, never as a reversal.
  const qint64 elapsed = std::max<qint64>(clock_.now_ms() - start_ms_, 0);
  if (elapsed >= kDurationMs) {
    item_.setY(to_); // exactly there, whatever the curve's rounding
    halt();
    return;
  }
  const qreal share = ease_out(static_cast<qreal>(elapsed) / kDurationMs);
  item_.setY(from_ + (to_ - from_) * share);
}

void SlideAnimation::halt() {
  if (timer_ == 0) return;
  clock_.stop_timer(timer_);
  timer_ = 0;
}

} // namespace cvn
