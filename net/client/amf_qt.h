// Conversions between AMF values and Qt's variants, for controllers and the test driver.
#pragma once

#include "net/amf/amf_value.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace cvn::net {

// Texts, numbers, booleans, lists (dense arrays) and maps (anonymous objects); an invalid
// or null variant becomes null.
amf::Value to_amf(const QVariant &v);
// Objects and associative arrays become maps, dense arrays lists, dates QDateTime (UTC),
// null and undefined an invalid variant, byte arrays QByteArray.
QVariant to_variant(const amf::Value &v);

inline QString text_of(const std::string &s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace cvn::net

Q_DECLARE_METATYPE(amf::Value)
