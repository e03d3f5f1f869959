// The session timeout: one per app, so all of it belongs to the class. After ten minutes
// without a pointer-down on the stage, the warning display counts down 30 seconds; then the
// expiry action runs, unless the warning was tapped (clearKioskTimeout2) meanwhile.
#pragma once

#include "platform/clock.h"

#include <QString>
#include <functional>

namespace cvn {
class TouchInput;
}

class TimeoutManager {
public:
  TimeoutManager() = delete;

  static constexpr qint64 defaultTime = 1000 * 60 * 10; // the idle delay
  static constexpr qint64 dialogTime = 30000;           // the length of the warning

  // Keeps the stage (its touch input: pointer-downs anywhere count as activity), the clock
  // whose timers it runs on and the two actions, and switches the timeout on. A second
  // init starts afresh, as reset does.
  static void init(cvn::TouchInput &stage, cvn::platform::Clock &clock,
                   std::function<void()> reset_function,
                   std::function<void(const QString &)> dialog_function);
  // Stops every timer and forgets the stage, the clock and the actions. Each boot of the app
  // starts with it, and the app's end calls it before the clock goes away.
  static void reset();

  static bool kioskTimeoutEnabled() { return s().enabled; }
  static void setKioskTimeoutEnabled(bool enabled);
  // A pointer-down while switched on: the idle timer starts again.
  static void kioskTimeoutReset();
  static void cancelKioskTimeout();
  // Arms the idle timer for `delay_ms`, or for defaultTime when it is 0 or less.
  static void setKioskTimeout(qint64 delay_ms = 0);
  // Cancels a pending expiry and stops the countdown; does not arm the idle timer.
  static void clearKioskTimeout2();

  // The deadline (ms since the epoch): the idle delay and the warning after the last arming.
  static qint64 timeoutComplete() { return s().timeoutComplete; }

private:
  using TimerId = cvn::platform::Clock::TimerId;
  struct State {
    cvn::TouchInput *stage = nullptr;
    cvn::platform::Clock *clock = nullptr;
    std::function<void()> resetFunction;
    std::function<void(const QString &)> dialogFunction;
    bool enabled = false;
    bool watching_pointer = false; // pointer-downs re-arm the idle timer
    TimerId kioskTimeoutTimer = 0; // the idle timer (one-shot); 0 when stopped
    TimerId timeoutCountdownTimer = 0;
    int countdownTicks = 0;
    TimerId kioskTimeout = 0; // the pending expiry
    qint64 timeoutComplete = 0;
    unsigned generation = 0; // a stage subscription of an earlier init does nothing
  };
  static State &s();
  static void stop(TimerId &timer);
  static void stopCountdown();
  static void timeoutKiosk();
  static void countdownTick();
  static void goReset();
};
