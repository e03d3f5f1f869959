// Text forms of argument values: numbers, compact JSON and the plain value text.
//
// Choices that the peer must make the same way:
//  - number_text: whole doubles within +-2^53 print as integers ("-0" prints "0");
//    others use the shortest round-trip form of std::to_chars ("2.5", "1e+300").
//    NaN and the infinities print "NaN", "Infinity" and "-Infinity" as a script
//    runtime would; inside JSON they become null, as JSON.stringify does.
//  - JSON strings escape '"' and '\\', use \b \f \n \r \t, and write the other
//    characters U+0000..U+001F as \u00xx with lower-case hex. U+007F, '/', U+2028
//    and all non-ASCII bytes stand as they are (RFC 8259 only requires the C0 range).
//  - JSON of values: null and undefined are null; arrays write their dense part
//    only; objects write sealed then dynamic members in order; dates write their
//    milliseconds; byte arrays write an array of byte values.
#include "net/protocol/text_form.h"
#include "net/protocol/signing.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <variant>

namespace cvn::protocol {

namespace detail {

namespace {

constexpr double kMaxExactInteger = 9007199254740992.0; // 2^53

template <class Int> void append_integer(std::string &out, Int i) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, i);
  out.append(buf, r.ptr);
}

void append_json_number(std::string &out, double d) {
  if (std::isfinite(d))
    append_number(out, d);
  else
    out += "null";
}

// 0 for bytes copied as they are, otherwise the escape letter (or 'u').
constexpr auto kEscape = [] {
  struct Table {
    char c[256]{};
  } t;
  for (int i = 0; i < 0x20; ++i)
    t.c[i] = 'u';
  t.c['\b'] = 'b';
  t.c['\f'] = 'f';
  t.c['\n'] = 'n';
  t.c['\r'] = 'r';
  t.c['\t'] = 't';
  t.c['"'] = '"';
  t.c['\\'] = '\\';
  return t;
}();

void append_members(std::string &out, const std::vector<std::pair<std::string, amf::Value>> &m,
                    bool &first) {
  for (const auto &[name, value] : m) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, name);
    out += ':';
    append_json_value(out, value);
  }
}

} // namespace

void append_number(std::string &out, double d) {
  if (std::isnan(d)) {
    out += "NaN";
  } else if (std::isinf(d)) {
    out += d > 0 ? "Infinity" : "-Infinity";
  } else if (d == std::trunc(d) && std::fabs(d) <= kMaxExactInteger) {
    append_integer(out, static_cast<std::int64_t>(d));
  } else {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr);
  }
}

void append_json_string(std::string &out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0; // start of the pending run of bytes that need no escape
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char esc = kEscape.c[static_cast<unsigned char>(utf8[i])];
    if (esc == 0) continue;
    out.append(utf8.data() + run, i - run);
    run = i + 1;
    out += '\\';
    if (esc == 'u') {
      const auto c = static_cast<unsigned char>(utf8[i]);
      const char u[5] = {'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
      out.append(u, 5);
    } else {
      out += esc;
    }
  }
  out.append(utf8.data() + run, utf8.size() - run);
  out += '"';
}

void append_json_value(std::string &out, const amf::Value &v) {
  std::visit(
      [&out](const auto &x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, amf::Undefined> || std::is_same_v<T, amf::Null>) {
          out += "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          out += x ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          append_integer(out, x);
        } else if constexpr (std::is_same_v<T, double>) {
          append_json_number(out, x);
        } else if constexpr (std::is_same_v<T, std::string>) {
          append_json_string(out, x);
        } else if constexpr (std::is_same_v<T, amf::Date>) {
          append_json_number(out, x.ms);
        } else if constexpr (std::is_same_v<T, amf::Array>) {
          out += '[';
          for (std::size_t i = 0; i < x.dense.size(); ++i) {
            if (i) out += ',';
            append_json_value(out, x.dense[i]);
          }
          out += ']';
        } else if constexpr (std::is_same_v<T, amf::Object>) {
          out += '{';
          bool first = true;
          append_members(out, x.sealed, first);
          append_members(out, x.dynamic_members, first);
          out += '}';
        } else {
          static_assert(std::is_same_v<T, amf::ByteArray>);
          out += '[';
          for (std::size_t i = 0; i < x.bytes.size(); ++i) {
            if (i) out += ',';
            append_integer(out, static_cast<unsigned>(x.bytes[i]));
          }
          out += ']';
        }
      },
      v.v);
}

void append_value_text(std::string &out, const amf::Value &v) {
  if (const auto *s = v.get<std::string>()) {
    out += *s;
  } else if (const auto *i = v.get<std::int32_t>()) {
    append_integer(out, *i);
  } else if (const auto *d = v.get<double>()) {
    append_number(out, *d);
  } else if (const auto *b = v.get<bool>()) {
    out += *b ? "true" : "false";
  } else if (const auto *date = v.get<amf::Date>()) {
    append_number(out, date->ms);
  } else if (!v.is_null_or_undefined()) {
    append_json_value(out, v); // arrays, objects, byte arrays
  }
}

} // namespace detail

std::string number_text(double d) {
  std::string out;
  detail::append_number(out, d);
  return out;
}

std::string json_string(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 2);
  detail::append_json_string(out, utf8);
  return out;
}

std::string json_number_array(const std::vector<double> &numbers) {
  std::string out;
  out.reserve(2 + numbers.size() * 4);
  out += '[';
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i) out += ',';
    detail::append_json_number(out, numbers[i]);
  }
  out += ']';
  return out;
}

std::string json_string_array(const std::vector<std::string> &texts) {
  std::size_t size = 2;
  for (const auto &t : texts)
    size += t.size() + 3;
  std::string out;
  out.reserve(size);
  out += '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ',';
    detail::append_json_string(out, texts[i]);
  }
  out += ']';
  return out;
}

std::string value_text(const amf::Value &v) {
  std::string out;
  detail::append_value_text(out, v);
  return out;
}

} // namespace cvn::protocol
