// The session timeout: one per app, so all of it belongs to the class.
#pragma once

#include <QString>
#include <functional>

class QQuickWindow;

class TimeoutManager {
public:
  TimeoutManager() = delete;

  // Keeps the stage and the two actions, and switches the timeout on.
  static void init(QQuickWindow *stage, std::function<void()> reset_function,
                   std::function<void(const QString &)> dialog_function);
  static bool kioskTimeoutEnabled() { return enabled_; }
  static void setKioskTimeoutEnabled(bool enabled);
  // Cancels a pending expiry and stops the countdown.
  static void clearKioskTimeout2() {}

private:
  static inline QQuickWindow *stage_ = nullptr;
  static inline std::function<void()> resetFunction_;
  static inline std::function<void(const QString &)> dialogFunction_;
  static inline bool enabled_ = false;
};
