// A Clock whose time moves only when a test advances it; due timers fire in order.
#pragma once

#include "platform/clock.h"

#include <map>

namespace cvn::platform {

class FakeClock final : public Clock {
public:
  explicit FakeClock(qint64 start_ms = 1'767'225'600'000) : now_(start_ms) {}

  qint64 now_ms() const override { return now_; }
  TimerId start_timer(qint64 delay_ms, bool repeat, std::function<void()> fire) override;
  void stop_timer(TimerId id) override { timers_.erase(id); }

  // Moves time forward, firing every timer that falls due, earliest first.
  void advance(qint64 ms);
  // Sets the time without firing anything (used to stamp touch events).
  void set_now(qint64 ms) { now_ = ms; }
  std::size_t pending_timers() const { return timers_.size(); }

private:
  struct Timer {
    qint64 due;
    qint64 interval;
    bool repeat;
    std::function<void()> fire;
  };
  qint64 now_;
  TimerId next_id_ = 1;
  std::map<TimerId, Timer> timers_;
};

} // namespace cvn::platform
