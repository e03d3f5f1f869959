/*
 * Fires timers only from advance, which steps now_ up to each due time so that a callback reads
 * that moment as the present.
 */
#include "fake_clock.h"

#include <algorithm>

namespace cvn::platform {

Clock::TimerId FakeClock::start_timer(qint64 delay_ms, bool repeat, std::function<void()> fire) {
  const TimerId id = next_id_++;
  // A repeat interval of 0 would keep the timer due forever and advance would never end.
  const qint64 interval = std::max<qint64>(delay_ms, repeat ? 1 : 0);
  timers_[id] = Timer{now_ + std::max<qint64>(delay_ms, 0), interval, repeat, std::move(fire)};
  return id;
}

void FakeClock::advance(qint64 ms) {
  const qint64 target = now_ + std::max<qint64>(ms, 0);
  for (;;) {
    auto next = std::min_element(timers_.begin(), timers_.end(), [](auto &a, auto &b) {
      return a.second.due < b.second.due || (a.second.due == b.second.due && a.first < b.first);
    });
    if (next == timers_.end() || next->second.due > target) break;
    now_ = std::max(now_, next->second.due); // an overdue timer fires now, as after a sleep
    const TimerId id = next->first;
    auto fire = next->second.fire; // the callback may stop or start timers
    // Rescheduling before the call lets a callback stop its own timer; advance(1000) fires a 250
    // ms repeat four times.
    if (next->second.repeat)
      next->second.due += next->second.interval;
    else
      timers_.erase(next);
    (void)id;
    fire();
  }
  now_ = target;
}

} // namespace cvn::platform
