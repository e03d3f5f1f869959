/*
 * Reads loosely typed reply values by trying the types they may hold in turn: as a test for
 * emptiness, as a number or as a text to show. text_in hands finite doubles to shortest_text.
 */
#include "reply_fields.h"

#include "net/client/amf_qt.h"

#include <charconv>
#include <cmath>

namespace cvn {

bool is_empty_reply(const amf::Value &reply) {
  if (reply.is_null_or_undefined()) return true;
  if (const auto *b = reply.get<bool>()) return !*b;
  if (const auto *i = reply.get<std::int32_t>()) return *i == 0;
  if (const auto *d = reply.get<double>()) return *d == 0;
  if (const auto *s = reply.get<std::string>()) return s->empty();
  // A value of another type counts as an answer, and so does the text "0".
  return false;
}

std::optional<double> number_in(const amf::Value *value) {
  if (!value) return std::nullopt;
  if (const auto *i = value->get<std::int32_t>()) return double(*i);
  if (const auto *d = value->get<double>()) {
    if (std::isfinite(*d)) return *d;
    return std::nullopt;
  }
  if (const auto *s = value->get<std::string>()) {
    bool ok = false;
    const double d = net::text_of(*s).trimmed().toDouble(&ok);
    if (ok && std::isfinite(d)) return d;
  }
  return std::nullopt;
}

QString text_in(const amf::Value *value) {
  if (!value) return {};
  if (const auto *s = value->get<std::string>()) return net::text_of(*s);
  if (const auto *i = value->get<std::int32_t>()) return QString::number(*i);
  if (const auto *d = value->get<double>(); d && std::isfinite(*d)) return shortest_text(*d);
  return {};
}

QString shortest_text(double d) {
  char buffer[32];
  // to_chars writes no terminating zero, so the length comes from the end pointer; the shortest
  // form of a double fits in 32 characters.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, d);
  if (error != std::errc()) return {};
  return QString::fromLatin1(buffer, end - buffer);
}

} // namespace cvn
