// Value helpers, error texts and the checks every decoder shares.
#include "amf_detail.h"

#include <cmath>
#include <limits>

namespace amf {

namespace {
// The range of a signed 29-bit integer, -268435456 to 268435455.
constexpr std::int64_t kIntMin = -(std::int64_t(1) << 28);
constexpr std::int64_t kIntMax = (std::int64_t(1) << 28) - 1;
} // namespace

// Order counts: the same associative pairs in another order compare unequal.
bool Array::operator==(const Array &o) const {
  return dense == o.dense && associative == o.associative;
}

// The pointer leads into the member vectors, so adding a member may leave it dangling.
const Value *Object::find(const std::string &name) const {
  for (const auto &m : sealed)
    if (m.first == name) return &m.second;
  for (const auto &m : dynamic_members)
    if (m.first == name) return &m.second;
  return nullptr;
}

// Searches in the same order as find(), so a later find() of this name returns the new value.
void Object::set(const std::string &name, Value v) {
  for (auto *list : {&sealed, &dynamic_members})
    for (auto &m : *list)
      if (m.first == name) {
        m.second = std::move(v);
        return;
      }
  dynamic_members.emplace_back(name, std::move(v));
}

bool Object::operator==(const Object &o) const {
  return class_name == o.class_name && dynamic == o.dynamic && sealed == o.sealed &&
         dynamic_members == o.dynamic_members;
}

// Dense items are not reached by name: on an array, "0" matches just an associative key "0".
const Value *Value::member(const std::string &name) const {
  if (const auto *o = get<Object>()) return o->find(name);
  if (const auto *a = get<Array>())
    for (const auto &m : a->associative)
      if (m.first == name) return &m.second;
  return nullptr;
}

// 5.0 becomes the integer 5, while 5.5 and 268435456.0 stay doubles. The range test also keeps NaN
// and infinities away from the cast, which is undefined for values an int32 cannot hold.
Value number(double d) {
  // -0.0 stays a double: the integer kind would lose its sign.
  if (d >= double(kIntMin) && d <= double(kIntMax) && std::trunc(d) == d &&
      !(d == 0 && std::signbit(d)))
    return Value(static_cast<std::int32_t>(d));
  return Value(d);
}

// Outside the 29-bit range the value becomes a double, which is exact up to 2^53 and may round
// beyond it.
Value integer(std::int64_t i) {
  if (i >= kIntMin && i <= kIntMax) return Value(static_cast<std::int32_t>(i));
  return Value(static_cast<double>(i));
}

const char *error_text(Error e) {
  switch (e) {
  case Error::None:
    return "no error";
  case Error::Truncated:
    return "input ends before the value does";
  case Error::DepthExceeded:
    return "nesting deeper than the limit";
  case Error::LengthTooLarge:
    return "length, count or decoded size above its limit";
  case Error::BadReference:
    return "reference outside its table or to an unfinished value";
  case Error::InvalidUtf8:
    return "string is not well-formed UTF-8";
  case Error::UnknownMarker:
    return "unknown type marker";
  case Error::Unsupported:
    return "type not supported by this codec";
  case Error::TrailingBytes:
    return "bytes left after the end";
  case Error::BadVersion:
    return "envelope version is neither 0 nor 3";
  }
  // Reached for a value outside the enumerators. As the switch has no default, compilers can warn
  // when a new Error lacks a text.
  return "unknown error";
}

namespace detail {

// The cursor keeps pointers to the input and to limits, so both must outlive it.
Cursor make_cursor(const std::uint8_t *data, std::size_t size, const Limits &limits) {
  Cursor c;
  c.data = data;
  c.end = size;
  c.limits = &limits;
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  const std::size_t per = limits.budget_per_input_byte;
  // Tests by division whether base + size * per would overflow, and caps the budget if so; a
  // wrapped sum would be far too small. A base of 100 with 10 per byte and 5 bytes gives 150.
  if (per != 0 && size > (kMax - limits.budget_base) / per)
    c.budget = kMax;
  else
    c.budget = limits.budget_base + size * per;
  return c;
}

// The offset returned is that of the sequence's first byte, not of the byte that is wrong or
// absent: 41 E2 82 gives 1, as the third byte of E2 82 is not there.
std::size_t utf8_error(const std::uint8_t *p, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    // ASCII runs, eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      // Does not advance, so the ASCII bytes ahead of the non-ASCII one in this word are stepped
      // over singly below.
      if (w & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    const std::uint8_t b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint8_t lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0; // overlong
      if (b == 0xED) hi = 0x9F; // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90; // overlong
      if (b == 0xF4) hi = 0x8F; // above U+10FFFF
    } else {
      return i; // continuation byte, C0/C1 overlong lead or F5..FF
    }
    // Just the second byte has a range that depends on the lead; later ones need only the top bits
    // 10.
    if (i + 1 >= n || p[i + 1] < lo || p[i + 1] > hi) return i;
    for (std::size_t k = 2; k < len; ++k)
      if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return i;
    i += len;
  }
  return n;
}

} // namespace detail
} // namespace amf
