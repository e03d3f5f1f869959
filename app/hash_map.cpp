/*
 * Stores variants under text keys and defines how they compare and print. Removing or clearing
 * writes an explicit null instead of erasing, so a key keeps its place in the order while lookups,
 * searches and size treat it as absent. The strict comparison serves change detection in Global,
 * and the loose one serves searching by value.
 */
#include "hash_map.h"

#include <QObject>
#include <cmath>

namespace cvn {

namespace {
bool is_number(const QVariant &v) {
  switch (v.metaType().id()) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Double:
  case QMetaType::Float:
    return true;
  default:
    return false;
  }
}

bool is_object(const QVariant &v) {
  return v.metaType().flags() & QMetaType::PointerToQObject;
}

// A text read as a number the way loose equality reads it: blanks allowed, "" is 0.
double text_number(const QString &s) {
  const QString t = s.trimmed();
  if (t.isEmpty()) return 0;
  bool ok = false;
  const double d = t.toDouble(&ok);
  // NaN equals nothing, itself included, so text that is not a number never matches one.
  return ok ? d : std::nan("");
}
} // namespace

QVariant null_value() {
  return QVariant::fromValue(nullptr);
}

bool is_null_or_nothing(const QVariant &v) {
  return !v.isValid() || v.metaType().id() == QMetaType::Nullptr;
}

bool identical(const QVariant &a, const QVariant &b) {
  // Nothing and explicit null are different here, although loosely_equal treats them as the same.
  if (!a.isValid() || !b.isValid()) return !a.isValid() && !b.isValid();
  const bool a_null = a.metaType().id() == QMetaType::Nullptr;
  const bool b_null = b.metaType().id() == QMetaType::Nullptr;
  if (a_null || b_null) return a_null && b_null;
  // Numeric types count as one kind, so int 3 and double 3.0 are identical, while 3 and true are
  // not.
  if (is_number(a) || is_number(b))
    return is_number(a) && is_number(b) && a.toDouble() == b.toDouble();
  if (is_object(a) || is_object(b))
    return is_object(a) && is_object(b) && a.value<QObject *>() == b.value<QObject *>();
  if (a.metaType() != b.metaType()) return false;
  return a == b;
}

bool loosely_equal(const QVariant &a, const QVariant &b) {
  if (is_null_or_nothing(a) || is_null_or_nothing(b))
    return is_null_or_nothing(a) && is_null_or_nothing(b);
  if (identical(a, b)) return true;
  const bool a_text = a.metaType().id() == QMetaType::QString;
  const bool b_text = b.metaType().id() == QMetaType::QString;
  const bool a_bool = a.metaType().id() == QMetaType::Bool;
  const bool b_bool = b.metaType().id() == QMetaType::Bool;
  if ((is_number(a) || a_bool) && (is_number(b) || b_bool)) return a.toDouble() == b.toDouble();
  // Booleans convert to 1 or 0: true equals " 1 " but not "true", which reads as NaN.
  if ((is_number(a) || a_bool) && b_text) return a.toDouble() == text_number(b.toString());
  if (a_text && (is_number(b) || b_bool)) return text_number(a.toString()) == b.toDouble();
  return false;
}

QString value_text(const QVariant &v) {
  if (is_null_or_nothing(v)) return QStringLiteral("null");
  if (is_object(v)) {
    // A variant can have an object type yet hold a null pointer, so the pointer is checked before
    // its class name is read.
    QObject *o = v.value<QObject *>();
    return o ? QStringLiteral("[object %1]").arg(QString::fromLatin1(o->metaObject()->className()))
             : QStringLiteral("null");
  }
  if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? "true" : "false";
  return v.toString();
}

void HashMap::put(const QString &key, const QVariant &value) {
  // A key that was removed and is written again is still in values_, so it returns to its old
  // position and is not listed twice.
  if (!values_.contains(key)) order_.append(key);
  values_.insert(key, value.isValid() ? value : null_value());
}

bool HashMap::containsKey(const QString &key) const {
  return !is_null_or_nothing(values_.value(key));
}

bool HashMap::containsValue(const QVariant &value) const {
  return getKey(value).isValid();
}

QVariant HashMap::getKey(const QVariant &value) const {
  // Walking order_ rather than the hash makes the earliest written key win when several values
  // match.
  for (const QString &key : order_) {
    const QVariant &v = values_[key];
    if (!is_null_or_nothing(v) && loosely_equal(v, value)) return key;
  }
  return {};
}

QVariant HashMap::getValue(const QString &key) const {
  const QVariant v = values_.value(key);
  return is_null_or_nothing(v) ? QVariant() : v;
}

int HashMap::size() const {
  int n = 0;
  // Counts live values only: three keys written and one removed gives 2, while keys() still has
  // three.
  for (const QVariant &v : values_)
    if (!is_null_or_nothing(v)) ++n;
  return n;
}

void HashMap::clear() {
  for (QVariant &v : values_)
    v = null_value();
}

} // namespace cvn
