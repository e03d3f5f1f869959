// Text forms of argument values: numbers, compact JSON and the plain value text.
//
// Choices that the peer must make the same way:
//  - number_text: the shortest digits that read back to the same double (those of
//    std::to_chars), laid out as a script runtime writes a number. Magnitudes from
//    1e-7 up to but not including 1e21 are plain decimals: "0.0001", "2.5", "42"
//    (whole values have no fraction), "123456789012345680000" (digits past the
//    shortest ones are zeros), "0.0000001". Others take an exponent without leading
//    zeros, with a point only when there is more than one digit: "9.99e-8",
//    "1e+21", "-1.5e+300", "5e-324". -0 prints "0"; NaN and the infinities print
//    "NaN", "Infinity" and "-Infinity"; inside JSON they become null, as
//    JSON.stringify does.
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
#include <cstring>
#include <variant>

namespace cvn::protocol {

namespace detail {

namespace {

// Magnitudes written in plain decimal notation: [1e-7, 1e21).
constexpr double kMinPlain = 1e-7;
constexpr double kMaxPlain = 1e21;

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

} // namespace

std::pair<char *, char *> grow(TextOut &out, char *w, std::size_t n) {
  out.advance(static_cast<std::size_t>(w - (out.data() + out.size())));
  char *const at = out.room(n);
  return {at, out.limit()};
}

char *put_number(char *w, double d) {
  if (std::isnan(d)) return put_bytes(w, "NaN");
  if (std::isinf(d)) return put_bytes(w, d > 0 ? "Infinity" : "-Infinity");
  if (d == 0) { // -0 too
    *w = '0';
    return w + 1;
  }
  if (d < 0) {
    *w++ = '-';
    d = -d;
  }
  // The shortest digits that read back to d, from to_chars' scientific form
  // "D[.DDD]e[+-]XX": at most 17 digits.
  char sci[kMaxNumberText];
  const char *const sci_end =
      std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific).ptr;
  char digits[17];
  const auto copy = [](char *to, const char *from, int n) {
    std::memcpy(to, from, static_cast<std::size_t>(n));
    return to + n;
  };
  int k = 0; // number of digits
  const char *p = sci;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[k++] = *p;
  int exp10 = 0;
  std::from_chars(p + (p[1] == '+' ? 2 : 1), sci_end, exp10);
  // d = 0.DIGITS * 10^n
  const int n = exp10 + 1;
  if (d >= kMinPlain && d < kMaxPlain) {
    if (n >= k) { // integral: the digits, then zeros
      w = copy(w, digits, k);
      std::memset(w, '0', static_cast<std::size_t>(n - k));
      return w + (n - k);
    }
    if (n > 0) { // the point inside the digits
      w = copy(w, digits, n);
      *w++ = '.';
      return copy(w, digits + n, k - n);
    }
    // Below 1: "0.", -n zeros, the digits.
    *w++ = '0';
    *w++ = '.';
    std::memset(w, '0', static_cast<std::size_t>(-n));
    w += -n;
    return copy(w, digits, k);
  }
  // D[.DDD]e+X or e-X, the exponent without leading zeros.
  *w++ = digits[0];
  if (k > 1) {
    *w++ = '.';
    w = copy(w, digits + 1, k - 1);
  }
  *w++ = 'e';
  *w++ = exp10 < 0 ? '-' : '+';
  return std::to_chars(w, w + 4, exp10 < 0 ? -exp10 : exp10).ptr;
}

void append_number(TextOut &out, double d) {
  char *w = out.room(kMaxNumberText);
  out.advance(static_cast<std::size_t>(put_number(w, d) - w));
}

namespace {

// The JSON writers below go through a Cursor, reserving room for a whole token (a
// number, or a string at its longest escaped size) at once.

// True when one of the eight bytes of `word` is a control byte, '"' or '\\' (the
// bytes JSON escapes), by the usual has-zero-byte and has-less-than bit tricks.
constexpr bool needs_escape(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const std::uint64_t quote = word ^ (kOnes * '"'), backslash = word ^ (kOnes * '\\');
  const std::uint64_t zero_or_control =
      (quote - kOnes) | (backslash - kOnes) | (word - kOnes * 0x20);
  return (zero_or_control & ~word & kHigh) != 0;
}

char *put_json_string(Cursor &c, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::size_t n = utf8.size();
  char *w = c.room(2 + 6 * n); // every byte escaped as \u00xx at most
  *w++ = '"';
  const char *p = utf8.data();
  const char *const end = p + n;
  while (p < end) {
    // Eight bytes at a time while none of them needs an escape (most texts), then
    // byte by byte up to the next escape.
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if (needs_escape(word)) break;
      std::memcpy(w, &word, 8);
      w += 8;
      p += 8;
    }
    while (p < end && kEscape.c[static_cast<unsigned char>(*p)] == 0)
      *w++ = *p++;
    if (p == end) break;
    const auto ch = static_cast<unsigned char>(*p++);
    const char esc = kEscape.c[ch];
    *w++ = '\\';
    if (esc == 'u') {
      const char u[5] = {'u', '0', '0', kHex[ch >> 4], kHex[ch & 0xf]};
      std::memcpy(w, u, 5);
      w += 5;
    } else {
      *w++ = esc;
    }
  }
  *w++ = '"';
  return w;
}

char *put_json_number(char *w, double d) {
  return std::isfinite(d) ? put_number(w, d) : put_bytes(w, "null");
}

void put_json_members(Cursor &c, const std::vector<std::pair<std::string, amf::Value>> &m,
                      bool &first);

void put_json_value(Cursor &c, const amf::Value &v) {
  switch (v.v.index()) {
  case 0: // undefined
  case 1: // null
    c.put("null");
    return;
  case 2:
    c.put(*std::get_if<bool>(&v.v) ? std::string_view("true") : std::string_view("false"));
    return;
  case 3: {
    char *w = c.room(16);
    c.set(std::to_chars(w, w + 16, *std::get_if<std::int32_t>(&v.v)).ptr);
    return;
  }
  case 4:
    c.set(put_json_number(c.room(kMaxNumberText), *std::get_if<double>(&v.v)));
    return;
  case 5:
    c.set(put_json_string(c, *std::get_if<std::string>(&v.v)));
    return;
  case 6:
    c.set(put_json_number(c.room(kMaxNumberText), std::get_if<amf::Date>(&v.v)->ms));
    return;
  case 7: {
    const auto &dense = v.get<amf::Array>()->dense;
    c.put('[');
    for (std::size_t i = 0; i < dense.size(); ++i) {
      if (i) c.put(',');
      put_json_value(c, dense[i]);
    }
    c.put(']');
    return;
  }
  case 8: {
    const auto &o = *v.get<amf::Object>();
    c.put('{');
    bool first = true;
    put_json_members(c, o.sealed, first);
    put_json_members(c, o.dynamic_members, first);
    c.put('}');
    return;
  }
  case 9: {
    const auto &bytes = std::get_if<amf::ByteArray>(&v.v)->bytes;
    char *w = c.room(2 + 4 * bytes.size()); // "255," per byte at most
    *w++ = '[';
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i) *w++ = ',';
      w = std::to_chars(w, w + 3, static_cast<unsigned>(bytes[i])).ptr;
    }
    *w++ = ']';
    c.set(w);
    return;
  }
  }
  static_assert(std::variant_size_v<amf::Value::Storage> == 10, "a kind without a JSON form");
}

void put_json_members(Cursor &c, const std::vector<std::pair<std::string, amf::Value>> &m,
                      bool &first) {
  for (const auto &[name, value] : m) {
    if (!first) c.put(',');
    first = false;
    c.set(put_json_string(c, name));
    c.put(':');
    put_json_value(c, value);
  }
}

} // namespace

void append_json_string(TextOut &out, std::string_view utf8) {
  Cursor c(out);
  c.set(put_json_string(c, utf8));
  c.done();
}

void append_json_value(TextOut &out, const amf::Value &v) {
  Cursor c(out);
  put_json_value(c, v);
  c.done();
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
