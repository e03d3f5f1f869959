// The map behind Global: text keys, variant values, a null value counting as absent.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace cvn {

// Values as the shared state holds them. An invalid QVariant is "nothing" (never
// written); `null_value()` is an explicit null, which counts as absent as well.
QVariant null_value();
bool is_null_or_nothing(const QVariant &v);
// Loose equality: a number equals its decimal text, null equals nothing, objects by identity.
bool loosely_equal(const QVariant &a, const QVariant &b);
// Strict identity: the same object, or equal value and equal kind for numbers, texts, booleans.
bool identical(const QVariant &a, const QVariant &b);
// The text of a value as toString shows it ("null" for null and nothing).
QString value_text(const QVariant &v);

// Operations of a map with text keys.
class IMap {
public:
  virtual ~IMap() = default;
  virtual void put(const QString &key, const QVariant &value) = 0;
  virtual void remove(const QString &key) = 0;
  virtual bool containsKey(const QString &key) const = 0;
  virtual bool containsValue(const QVariant &value) const = 0;
  virtual QVariant getKey(const QVariant &value) const = 0;
  virtual QVariant getValue(const QString &key) const = 0;
  virtual int size() const = 0;
  virtual bool isEmpty() const = 0;
  virtual void clear() = 0;
};

// Keeps keys in the order they were first written; that order is the map's own.
class HashMap final : public IMap {
public:
  void put(const QString &key, const QVariant &value) override;
  void remove(const QString &key) override { put(key, null_value()); }
  bool containsKey(const QString &key) const override;
  bool containsValue(const QVariant &value) const override;
  QVariant getKey(const QVariant &value) const override;
  QVariant getValue(const QString &key) const override;
  int size() const override;
  bool isEmpty() const override { return size() == 0; }
  void clear() override;

  // Every key ever written, removed ones included, in the map's order.
  const QStringList &keys() const { return order_; }
  // The stored value, null included; nothing for a key never written.
  QVariant raw(const QString &key) const { return values_.value(key); }

private:
  QHash<QString, QVariant> values_;
  QStringList order_;
};

} // namespace cvn
