/*
 * Each timer is a QTimer child of owner_, filed in a map by id so stop_timer can find it;
 * callbacks run from the Qt event loop.
 */
#include "system_clock.h"

#include <QDateTime>
#include <QTimer>

namespace cvn::platform {

SystemClock::SystemClock() = default;
SystemClock::~SystemClock() = default; // timers are children of owner_

qint64 SystemClock::now_ms() const {
  return QDateTime::currentMSecsSinceEpoch();
}

Clock::TimerId SystemClock::start_timer(qint64 delay_ms, bool repeat, std::function<void()> fire) {
  const TimerId id = next_id_++;
  auto *timer = new QTimer(&owner_);
  timer->setTimerType(Qt::PreciseTimer);
  timer->setSingleShot(!repeat);
  timer->setInterval(static_cast<int>(std::clamp<qint64>(delay_ms, 0, INT_MAX)));
  QObject::connect(timer, &QTimer::timeout, timer, [this, id, repeat, fire = std::move(fire)] {
    // A one-shot leaves the map before its callback, which may then start or stop timers freely.
    if (!repeat) stop_timer(id);
    fire();
  });
  timers_[id] = timer;
  timer->start();
  return id;
}

void SystemClock::stop_timer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second->stop();
  // Deletion is deferred because this can run inside the timer's own timeout.
  it->second->deleteLater();
  timers_.erase(it);
}

} // namespace cvn::platform
