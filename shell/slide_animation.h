// A control's vertical slide to a new place: 0.4 s of strong ease-out, stepped on the app's
// clock so that tests move it by moving the clock.
#pragma once

#include "platform/clock.h"
#include "shell/control.h"

#include <QObject>

namespace cvn {

// One slide per control: it lives on the control it moves (a child object of the item), so
// whoever holds the control can start, replace or stop it. Each step puts the control where
// the curve stands at the clock's time, so a late step catches up instead of lagging.
class SlideAnimation : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 kDurationMs = 400;
  // About one step per display frame; the place comes from the time, not from the count.
  static constexpr qint64 kStepMs = 16;

  // The share of the way covered after `t` of the duration (0 to 1): the strong ease-out
  // 1 - (1 - t)^5, fast at first and slowing to a stop.
  static qreal ease_out(qreal t);

  // Starts sliding `target` from where it stands to `y`, replacing a slide it is making.
  // The clock must outlive the control. Nothing happens for a missing control.
  static void slide(const Control &target, qreal y, platform::Clock &clock);
  // Stops the control's slide where it stands; nothing when it has none.
  static void stop(const Control &target);
  // The control's slide, or null when it never slid.
  static SlideAnimation *on(const Control &target);

  ~SlideAnimation() override;

  bool running() const { return timer_ != 0; }
  qreal from_y() const { return from_; }
  qreal to_y() const { return to_; }

private:
  SlideAnimation(QQuickItem &target, platform::Clock &clock);
  void start(qreal y);
  void step();
  void halt();

  QQuickItem &item_;
  platform::Clock &clock_;
  platform::Clock::TimerId timer_ = 0;
  qint64 start_ms_ = 0;
  qreal from_ = 0, to_ = 0;
};

} // namespace cvn
