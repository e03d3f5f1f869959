/*
 * Holds the current record and reads its fields leniently: a missing record, a missing field or an
 * unsuitable kind gives an empty result, not an error.
 */
#include "user_record.h"

#include "net/client/amf_qt.h"

namespace cvn {

void UserRecord::replace_with_saved(const amf::Value &reply) {
  // Stored before the signal, so directly connected slots read the new record.
  value_ = reply;
  emit saved();
}

const amf::Value *UserRecord::member(const char *field) const {
  return value_ ? value_->member(field) : nullptr;
}

QString UserRecord::text(const char *field) const {
  const amf::Value *v = member(field);
  if (!v) return {};
  if (const auto *s = v->get<std::string>()) return net::text_of(*s);
  if (const auto *i = v->get<std::int32_t>()) return QString::number(*i);
  // Fifteen digits keep large whole numbers out of exponent form: 268435456.0 gives "268435456".
  if (const auto *d = v->get<double>()) return QString::number(*d, 'g', 15);
  return {};
}

net::RemoteId UserRecord::user_id() const {
  const amf::Value *id = member("user_id");
  const auto remote = id ? net::RemoteId::from_reply(*id) : std::nullopt;
  return remote.value_or(net::RemoteId());
}

} // namespace cvn
