// The real clock, with timers on the Qt event loop.
#pragma once

#include "platform/clock.h"

#include <QObject>
#include <map>

class QTimer;

namespace cvn::platform {

class SystemClock final : public Clock {
public:
  SystemClock();
  ~SystemClock() override;
  qint64 now_ms() const override;
  TimerId start_timer(qint64 delay_ms, bool repeat, std::function<void()> fire) override;
  void stop_timer(TimerId id) override;

private:
  QObject owner_;
  TimerId next_id_ = 1;
  std::map<TimerId, QTimer *> timers_;
};

} // namespace cvn::platform
