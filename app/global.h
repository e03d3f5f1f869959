// The one shared-state registry: named entries (controllers, the stage, the state table,
// the device identifier) and a dispatcher of "globalPropertyChanged" events.
#pragma once

#include "global_event.h"
#include "hash_map.h"

#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace cvn {

// A function kept as an entry and called by name.
using GlobalFunction = std::function<QVariant(const QVariantList &)>;

class Global {
public:
  using Listener = std::shared_ptr<std::function<void(const GlobalEvent &)>>;

  // The single instance, created on the first call.
  static Global &getInstance();
  // Constructing it any other way throws std::logic_error with the fixed message.
  Global();
  Global(const Global &) = delete;
  Global &operator=(const Global &) = delete;

  // Reading by name: the value, or nothing (an invalid QVariant) when absent or null.
  QVariant get(const QString &name) const { return map_.getValue(name); }
  // Assigning by name; raises the change event unless the value is identical to the old one.
  void set(const QString &name, const QVariant &value);
  // Calls the GlobalFunction kept under `name`; nothing when there is none.
  QVariant call(const QString &name, const QVariantList &args = {}) const;

  // The controller kept under `key`, as T, or nullptr.
  template <class T> T *object(const QString &key) const {
    return qobject_cast<T *>(get(key).value<QObject *>());
  }

  void put(const QString &name, const QVariant &value) { map_.put(name, value); }
  QVariant take(const QString &name) const { return get(name); }
  void remove(const QString &name) { map_.remove(name); }
  bool containsKey(const QString &name) const { return map_.containsKey(name); }
  bool containsValue(const QVariant &value) const { return map_.containsValue(value); }
  int length() const { return map_.size(); }
  QString toString() const;

  void addEventListener(const QString &type, const Listener &listener, bool use_capture = false,
                        int priority = 0);
  void removeEventListener(const QString &type, const Listener &listener, bool use_capture = false);
  bool hasEventListener(const QString &type) const;
  bool willTrigger(const QString &type) const { return hasEventListener(type); }
  bool dispatchEvent(const GlobalEvent &event);

  // Empties the registry; only the test harness calls it between app boots.
  void reset_for_tests();

  static inline const char *kInstantiationError =
      "Error: Instantiation failed: Use Global.getInstance() instead of new Global().";

private:
  struct Key {};
  explicit Global(Key) {}

  struct Subscription {
    QString type;
    Listener listener;
    bool use_capture;
    int priority;
  };

  HashMap map_;
  std::vector<Subscription> listeners_;
};

} // namespace cvn

Q_DECLARE_METATYPE(cvn::GlobalFunction)
