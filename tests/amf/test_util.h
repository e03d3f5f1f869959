// Hex helpers for the codec tests.
#pragma once

#include "net/amf/amf_value.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace cvn::amf_test {

// "0A 0B 01" -> bytes; spaces are ignored.
inline std::vector<std::uint8_t> hex(std::string_view s) {
  std::vector<std::uint8_t> out;
  // Holds the first digit of a pair until its partner arrives; -1 means none is waiting. A digit
  // still waiting when the text ends adds no byte, so "0A 0" gives only 0A.
  int hi = -1;
  for (char c : s) {
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else
      continue;
    if (hi < 0) {
      hi = v;
    } else {
      // For "0A", hi is 0 and v is 10, so 0 << 4 | 10 yields 0x0A.
      out.push_back(std::uint8_t(hi << 4 | v));
      hi = -1;
    }
  }
  return out;
}

// Writes upper-case pairs split by single spaces, a form hex() reads back to the same bytes. An
// empty vector gives an empty string.
inline std::string to_hex(const std::vector<std::uint8_t> &b) {
  static const char *d = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i) s += ' ';
    s += d[b[i] >> 4];
    s += d[b[i] & 15];
  }
  return s;
}

} // namespace cvn::amf_test

namespace amf {
// Readable values in GoogleTest failure messages.
inline void PrintTo(const Value &v, std::ostream *os) {
  // Each get<T>() yields a pointer that is null for another type, so the chain falls through to
  // the alternative held. The "d" after a double keeps 1.0 apart from the integer 1.
  if (v.is<Undefined>())
    *os << "undefined";
  else if (v.is<Null>())
    *os << "null";
  else if (auto b = v.get<bool>())
    *os << (*b ? "true" : "false");
  else if (auto i = v.get<std::int32_t>())
    *os << *i;
  else if (auto d = v.get<double>())
    *os << *d << "d";
  else if (auto s = v.get<std::string>())
    *os << '"' << *s << '"';
  else if (auto t = v.get<Date>())
    *os << "Date(" << t->ms << ")";
  else if (auto y = v.get<ByteArray>())
    *os << "ByteArray[" << y->bytes.size() << "]";
  else if (auto a = v.get<Array>()) {
    *os << "[";
    for (const auto &e : a->dense)
      PrintTo(e, os), *os << ",";
    for (const auto &m : a->associative)
      *os << m.first << ":", PrintTo(m.second, os), *os << ",";
    *os << "]";
  } else if (auto o = v.get<Object>()) {
    *os << o->class_name << (o->dynamic ? "{" : "sealed{");
    // Sealed members print before dynamic ones, each list in its stored order.
    for (const auto &m : o->sealed)
      *os << m.first << ":", PrintTo(m.second, os), *os << ",";
    for (const auto &m : o->dynamic_members)
      *os << m.first << ":", PrintTo(m.second, os), *os << ",";
    *os << "}";
  }
}
} // namespace amf
