/*
 * Converts between QVariant and the AMF value model, with one function for each direction. Both
 * call themselves for the items of lists and maps and keep no state between calls. A round trip is
 * not exact: an AMF object turns into a plain map and loses its class name, an array with
 * associative entries comes back as an object, and undefined comes back as null.
 */
#include "amf_qt.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

namespace cvn::net {

amf::Value to_amf(const QVariant &v) {
  if (!v.isValid() || v.isNull()) {
    // A null variant of string type is sent as empty text; other null or invalid variants become
    // Null.
    if (v.metaType().id() == QMetaType::QString) return amf::Value(std::string());
    return amf::Value(amf::Null{});
  }
  switch (v.metaType().id()) {
  case QMetaType::QString:
    return amf::Value(v.toString().toStdString());
  case QMetaType::Bool:
    return amf::Value(v.toBool());
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
    // amf::integer picks the kind by range, so a large count arrives as a double.
    return amf::integer(v.toLongLong());
  case QMetaType::Double:
  case QMetaType::Float:
    return amf::number(v.toDouble());
  case QMetaType::QDateTime:
    return amf::Value(amf::Date{double(v.toDateTime().toMSecsSinceEpoch())});
  case QMetaType::QByteArray: {
    const QByteArray b = v.toByteArray();
    return amf::Value(amf::ByteArray{std::vector<std::uint8_t>(b.begin(), b.end())});
  }
  case QMetaType::QVariantList:
  case QMetaType::QStringList: {
    amf::Array a;
    for (const QVariant &item : v.toList())
      a.dense.push_back(to_amf(item));
    return amf::Value(std::move(a));
  }
  case QMetaType::QVariantMap: {
    // Keeps the default empty class name, so the object is anonymous; its members are dynamic and
    // follow the map's key order.
    amf::Object o;
    const QVariantMap m = v.toMap();
    for (auto it = m.begin(); it != m.end(); ++it)
      o.set(it.key().toStdString(), to_amf(it.value()));
    return amf::Value(std::move(o));
  }
  default:
    // A variant that already wraps an amf::Value passes through as it is, which lets a caller send
    // a typed object.
    if (v.canConvert<amf::Value>()) return v.value<amf::Value>();
    return amf::Value(v.toString().toStdString());
  }
}

QVariant to_variant(const amf::Value &v) {
  if (const auto *b = v.get<bool>()) return *b;
  if (const auto *i = v.get<std::int32_t>()) return *i;
  if (const auto *d = v.get<double>()) return *d;
  if (const auto *s = v.get<std::string>()) return text_of(*s);
  if (const auto *date = v.get<amf::Date>())
    return QDateTime::fromMSecsSinceEpoch(qint64(date->ms), Qt::UTC);
  if (const auto *bytes = v.get<amf::ByteArray>())
    return QByteArray(reinterpret_cast<const char *>(bytes->bytes.data()),
                      qsizetype(bytes->bytes.size()));
  if (const auto *a = v.get<amf::Array>()) {
    if (a->associative.empty()) {
      QVariantList list;
      for (const amf::Value &item : a->dense)
        list << to_variant(item);
      return list;
    }
    // Dense items take their index as key: two items and a key "x" give "0", "1" and "x". An
    // associative key "0" is inserted later and replaces the dense item.
    QVariantMap map;
    for (std::size_t i = 0; i < a->dense.size(); ++i)
      map.insert(QString::number(i), to_variant(a->dense[i]));
    for (const auto &[key, value] : a->associative)
      map.insert(text_of(key), to_variant(value));
    return map;
  }
  if (const auto *o = v.get<amf::Object>()) {
    QVariantMap map;
    for (const auto &[key, value] : o->sealed)
      map.insert(text_of(key), to_variant(value));
    for (const auto &[key, value] : o->dynamic_members)
      map.insert(text_of(key), to_variant(value));
    return map;
  }
  // Null and Undefined both end here as an invalid variant.
  return {};
}

} // namespace cvn::net
