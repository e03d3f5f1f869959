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

template <class Int> void append_integer(TextOut &out, Int i) {
  char *w = out.room(24);
  out.advance(static_cast<std::size_t>(std::to_chars(w, w + 24, i).ptr - w));
}

void append_json_number(TextOut &out, double d) {
  if (std::isfinite(d))
    append_number(out, d);
  else
    out.put("null");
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

void append_members(TextOut &out, const std::vector<std::pair<std::string, amf::Value>> &m,
                    bool &first) {
  for (const auto &[name, value] : m) {
    if (!first) out.put(',');
    first = false;
    append_json_string(out, name);
    out.put(':');
    append_json_value(out, value);
  }
}

} // namespace

std::pair<char *, char *> grow(TextOut &out, char *w, std::size_t n) {
  out.advance(static_cast<std::size_t>(w - (out.data() + out.size())));
  char *const at = out.room(n);
  return {at, out.limit()};
}

char *put_number(char *w, double d) {
  if (std::isnan(d)) return put_bytes(w, "NaN");
  if (std::isinf(d)) return put_bytes(w, d > 0 ? "Infinity" : "-Infinity");
  if (d == std::trunc(d) && std::fabs(d) <= kMaxExactInteger)
    return std::to_chars(w, w + kMaxNumberText, static_cast<std::int64_t>(d)).ptr;
  return std::to_chars(w, w + kMaxNumberText, d).ptr;
}

void append_number(TextOut &out, double d) {
  char *w = out.room(kMaxNumberText);
  out.advance(static_cast<std::size_t>(put_number(w, d) - w));
}

void append_json_string(TextOut &out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.put('"');
  std::size_t run = 0; // start of the pending run of bytes that need no escape
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char esc = kEscape.c[static_cast<unsigned char>(utf8[i])];
    if (esc == 0) continue;
    out.put(utf8.substr(run, i - run));
    run = i + 1;
    if (esc == 'u') {
      const auto c = static_cast<unsigned char>(utf8[i]);
      const char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
      out.put(std::string_view(u, 6));
    } else {
      out.put('\\');
      out.put(esc);
    }
  }
  out.put(utf8.substr(run));
  out.put('"');
}

void append_json_value(TextOut &out, const amf::Value &v) {
  std::visit(
      [&out](const auto &x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, amf::Undefined> || std::is_same_v<T, amf::Null>) {
          out.put("null");
        } else if constexpr (std::is_same_v<T, bool>) {
          out.put(x ? "true" : "false");
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          append_integer(out, x);
        } else if constexpr (std::is_same_v<T, double>) {
          append_json_number(out, x);
        } else if constexpr (std::is_same_v<T, std::string>) {
          append_json_string(out, x);
        } else if constexpr (std::is_same_v<T, amf::Date>) {
          append_json_number(out, x.ms);
        } else if constexpr (std::is_same_v<T, amf::Array>) {
          out.put('[');
          for (std::size_t i = 0; i < x.dense.size(); ++i) {
            if (i) out.put(',');
            append_json_value(out, x.dense[i]);
          }
          out.put(']');
        } else if constexpr (std::is_same_v<T, amf::Object>) {
          out.put('{');
          bool first = true;
          append_members(out, x.sealed, first);
          append_members(out, x.dynamic_members, first);
          out.put('}');
        } else {
          static_assert(std::is_same_v<T, amf::ByteArray>);
          out.put('[');
          for (std::size_t i = 0; i < x.bytes.size(); ++i) {
            if (i) out.put(',');
            append_integer(out, static_cast<unsigned>(x.bytes[i]));
          }
          out.put(']');
        }
      },
      v.v);
}

void append_value_text(TextOut &out, const amf::Value &v) {
  if (const auto *s = v.get<std::string>()) {
    out.put(*s);
  } else if (const auto *i = v.get<std::int32_t>()) {
    append_integer(out, *i);
  } else if (const auto *d = v.get<double>()) {
    append_number(out, *d);
  } else if (const auto *b = v.get<bool>()) {
    out.put(*b ? "true" : "false");
  } else if (const auto *date = v.get<amf::Date>()) {
    append_number(out, date->ms);
  } else if (!v.is_null_or_undefined()) {
    append_json_value(out, v); // arrays, objects, byte arrays
  }
}

} // namespace detail

std::string number_text(double d) {
  char buf[detail::kMaxNumberText];
  return std::string(buf, detail::put_number(buf, d));
}

std::string json_string(std::string_view utf8) {
  std::string s(utf8.size() + 2, '\0');
  detail::TextOut out(s, 0);
  detail::append_json_string(out, utf8);
  out.finish();
  return s;
}

std::string json_number_array(const std::vector<double> &numbers) {
  std::string s(2 + numbers.size() * 4, '\0');
  detail::TextOut out(s, 0);
  out.put('[');
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i) out.put(',');
    detail::append_json_number(out, numbers[i]);
  }
  out.put(']');
  out.finish();
  return s;
}

std::string json_string_array(const std::vector<std::string> &texts) {
  std::size_t size = 2;
  for (const auto &t : texts)
    size += t.size() + 3;
  std::string s(size, '\0');
  detail::TextOut out(s, 0);
  out.put('[');
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out.put(',');
    detail::append_json_string(out, texts[i]);
  }
  out.put(']');
  out.finish();
  return s;
}

std::string value_text(const amf::Value &v) {
  std::string s;
  detail::TextOut out(s, 0);
  detail::append_value_text(out, v);
  out.finish();
  return s;
}

} // namespace cvn::protocol
