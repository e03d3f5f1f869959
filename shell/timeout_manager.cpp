#include "timeout_manager.h"

#include <QString>

void TimeoutManager::init(QQuickWindow *stage, std::function<void()> reset_function,
                          std::function<void(const QString &)> dialog_function) {
  stage_ = stage;
  resetFunction_ = std::move(reset_function);
  dialogFunction_ = std::move(dialog_function);
  setKioskTimeoutEnabled(true);
}

void TimeoutManager::setKioskTimeoutEnabled(bool enabled) { enabled_ = enabled; }
