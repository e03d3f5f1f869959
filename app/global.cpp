/*
 * Holds one process-wide map of named values and tells listeners when set changes one. set stores
 * the value, then passes an event to dispatchEvent, which calls matching subscriptions in priority
 * order. The header's put and remove write to the same map without raising an event.
 */
#include "global.h"

#include <algorithm>

namespace cvn {

// The private Key tag picks the constructor that does not throw.
Global &Global::getInstance() {
  static Global instance{Key{}};
  return instance;
}

Global::Global() {
  throw std::logic_error(kInstantiationError);
}

void Global::set(const QString &name, const QVariant &value) {
  const QVariant old = get(name);
  map_.put(name, value);
  // The new value is already stored, so a listener calling get sees it. Replacing 1 with 1.0
  // raises nothing; replacing 1 with "1" does.
  if (!identical(old, value)) dispatchEvent(GlobalEvent(GlobalEvent::PROPERTY_CHANGED, name));
}

QVariant Global::call(const QString &name, const QVariantList &args) const {
  const QVariant entry = get(name);
  if (!entry.canConvert<GlobalFunction>()) return {};
  const auto fn = entry.value<GlobalFunction>();
  return fn ? fn(args) : QVariant();
}

QString Global::toString() const {
  QStringList parts;
  for (const QString &key : map_.keys())
    parts << QStringLiteral("{%1:%2}").arg(key, value_text(map_.raw(key)));
  return parts.join(',');
}

void Global::addEventListener(const QString &type, const Listener &listener, bool use_capture,
                              int priority) {
  if (!listener) return;
  // A repeat is dropped even if its priority differs, so the first priority stands. Listeners
  // match by shared pointer, not by what they do.
  for (const Subscription &s : listeners_)
    if (s.type == type && s.listener == listener && s.use_capture == use_capture) return;
  // Higher priority first; equal priorities in the order they were added.
  auto pos = std::find_if(listeners_.begin(), listeners_.end(),
                          [&](const Subscription &s) { return s.priority < priority; });
  listeners_.insert(pos, Subscription{type, listener, use_capture, priority});
}

void Global::removeEventListener(const QString &type, const Listener &listener, bool use_capture) {
  std::erase_if(listeners_, [&](const Subscription &s) {
    return s.type == type && s.listener == listener && s.use_capture == use_capture;
  });
}

bool Global::hasEventListener(const QString &type) const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [&](const Subscription &s) { return s.type == type; });
}

bool Global::dispatchEvent(const GlobalEvent &event) {
  GlobalEvent delivered = event.clone();
  delivered.target_ = this;
  // Global is its own target, so only non-capturing listeners hear it. A copy lets a
  // listener unsubscribe while the event is being delivered.
  const std::vector<Subscription> snapshot = listeners_;
  for (const Subscription &s : snapshot)
    if (s.type == event.type() && !s.use_capture) (*s.listener)(delivered);
  return true;
}

void Global::reset_for_tests() {
  // A new map rather than clear(), which would keep the old keys for toString to list as null.
  map_ = HashMap();
  listeners_.clear();
}

} // namespace cvn
