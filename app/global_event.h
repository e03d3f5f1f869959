// The event Global raises when an entry is assigned a different value.
#pragma once

#include <QString>

namespace cvn {

class Global;

// Carries only the name of the entry that changed; it neither bubbles nor cancels.
class GlobalEvent {
public:
  static inline const QString PROPERTY_CHANGED = QStringLiteral("globalPropertyChanged");

  GlobalEvent(QString type, QString property)
      : type_(std::move(type)), property_(std::move(property)) {}

  const QString &type() const { return type_; }
  const QString &property() const { return property_; }
  bool bubbles() const { return false; }
  bool cancelable() const { return false; }
  const Global *target() const { return target_; }
  // A copy keeps type and property (the target is set again when it is dispatched).
  GlobalEvent clone() const { return GlobalEvent(type_, property_); }

private:
  friend class Global;
  QString type_;
  QString property_;
  const Global *target_ = nullptr;
};

} // namespace cvn
