// Wall clock and timers, behind one interface so tests can drive time by hand.
#pragma once

#include <QtGlobal>
#include <functional>

namespace cvn::platform {

// Milliseconds since the epoch, plus one-shot and repeating timers on the UI thread.
class Clock {
public:
  using TimerId = int;
  virtual ~Clock() = default;
  virtual qint64 now_ms() const = 0;
  // Calls `fire` after `delay_ms`, and again every `delay_ms` when `repeat` is set.
  virtual TimerId start_timer(qint64 delay_ms, bool repeat, std::function<void()> fire) = 0;
  // Stopping an unknown or finished timer does nothing.
  virtual void stop_timer(TimerId id) = 0;
};

} // namespace cvn::platform
