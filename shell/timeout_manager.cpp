/*
 * Chains timers through one static State: the idle timer leads to the warning, which runs a
 * one-second countdown beside the pending expiry, and the expiry runs the reset action. `init` has
 * to come first, since nothing is armed without a clock. A press restarts the idle timer and
 * leaves a warning under way counting.
 */
#include "timeout_manager.h"

#include "shell/touch_input.h"

TimeoutManager::State &TimeoutManager::s() {
  static State state;
  return state;
}

void TimeoutManager::init(cvn::TouchInput &stage, cvn::platform::Clock &clock,
                          std::function<void()> reset_function,
                          std::function<void(const QString &)> dialog_function) {
  // Comes before the new clock is stored, because old timers have to be stopped on the clock that
  // started them.
  reset();
  State &st = s();
  st.stage = &stage;
  st.clock = &clock;
  st.resetFunction = std::move(reset_function);
  st.dialogFunction = std::move(dialog_function);
  // One subscription for the life of this stage; it acts only while watching. Keeping the
  // app running in the background needs nothing on the desktop.
  const unsigned generation = st.generation;
  stage.on_stage_press([generation](const cvn::PointerInfo &) {
    if (s().generation == generation && s().watching_pointer) kioskTimeoutReset();
  });
  setKioskTimeoutEnabled(true);
}

void TimeoutManager::reset() {
  State &st = s();
  if (st.clock) {
    for (TimerId *timer : {&st.kioskTimeoutTimer, &st.timeoutCountdownTimer, &st.kioskTimeout})
      stop(*timer);
  }
  // The count outlives the wipe: a subscription made under generation 1 finds 2 after the next
  // reset and stays silent, though the stage still holds it.
  const unsigned generation = st.generation + 1;
  st = State{};
  st.generation = generation;
}

void TimeoutManager::stop(TimerId &timer) {
  if (timer && s().clock) s().clock->stop_timer(timer);
  timer = 0;
}

void TimeoutManager::setKioskTimeoutEnabled(bool enabled) {
  State &st = s();
  st.enabled = enabled;
  if (enabled) {
    setKioskTimeout();
    st.watching_pointer = true;
  } else {
    cancelKioskTimeout();
    st.watching_pointer = false;
  }
}

void TimeoutManager::kioskTimeoutReset() {
  stop(s().kioskTimeoutTimer);
  setKioskTimeout();
}

void TimeoutManager::cancelKioskTimeout() {
  stop(s().kioskTimeoutTimer);
}

void TimeoutManager::setKioskTimeout(qint64 delay_ms) {
  State &st = s();
  if (!st.enabled || !st.clock) return;
  stop(st.kioskTimeoutTimer);
  const qint64 delay = delay_ms > 0 ? delay_ms : defaultTime;
  // Armed at 0 with the default delay, the idle timer is due at 600000 and the deadline is 630000.
  // Firing at 630000 still warns; at 630001 it goes straight to the reset action.
  st.timeoutComplete = st.clock->now_ms() + delay + dialogTime;
  st.kioskTimeoutTimer = st.clock->start_timer(delay, false, [] {
    s().kioskTimeoutTimer = 0; // a one-shot timer stops once it fires
    timeoutKiosk();
  });
}

void TimeoutManager::clearKioskTimeout2() {
  stop(s().kioskTimeout);
  stopCountdown();
}

void TimeoutManager::stopCountdown() {
  stop(s().timeoutCountdownTimer);
  s().countdownTicks = 0;
}

void TimeoutManager::timeoutKiosk() {
  State &st = s();
  if (!st.clock) return;
  if (st.timeoutComplete < st.clock->now_ms()) {
    // Fired more than the warning's length late, as after the device slept: no warning.
    stopCountdown();
    if (st.resetFunction) st.resetFunction();
    return;
  }
  if (st.dialogFunction) st.dialogFunction(QString::number(dialogTime / 1000));
  stopCountdown();
  st.timeoutCountdownTimer = st.clock->start_timer(1000, true, [] { countdownTick(); });
  // A second idle timeout during a warning restarts the 30 seconds instead of leaving two expiries
  // pending.
  stop(st.kioskTimeout);
  st.kioskTimeout = st.clock->start_timer(dialogTime, false, [] {
    s().kioskTimeout = 0;
    goReset();
  });
}

void TimeoutManager::countdownTick() {
  State &st = s();
  ++st.countdownTicks;
  // The warning opens with 30, so the first tick shows 29.
  if (st.dialogFunction) st.dialogFunction(QString::number(dialogTime / 1000 - st.countdownTicks));
}

void TimeoutManager::goReset() {
  stopCountdown();
  if (s().resetFunction) s().resetFunction();
}
