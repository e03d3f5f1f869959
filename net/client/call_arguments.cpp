#include "call_arguments.h"

#include <cmath>

namespace cvn::net {

std::optional<RemoteId> RemoteId::from_reply(const amf::Value &value) {
  if (const auto *i = value.get<std::int32_t>()) return RemoteId(*i);
  if (const auto *d = value.get<double>()) {
    // A whole number past the integer kind's 29 bits comes as a double, and goes back so.
    if (!std::isfinite(*d) || std::trunc(*d) != *d || std::fabs(*d) > 9007199254740992.0)
      return std::nullopt;
    RemoteId id;
    id.value_ = amf::number(*d);
    return id;
  }
  if (const auto *s = value.get<std::string>())
    return RemoteId(QString::fromUtf8(s->data(), qsizetype(s->size())));
  return std::nullopt;
}

QString RemoteId::text() const {
  if (const auto *i = value_.get<std::int32_t>()) return QString::number(*i);
  if (const auto *d = value_.get<double>()) return QString::number(*d, 'f', 0);
  if (const auto *s = value_.get<std::string>())
    return QString::fromUtf8(s->data(), qsizetype(s->size()));
  return {};
}

} // namespace cvn::net
