// The stripped canonical text of save_qa_data, written in one pass: each value goes out
// already stripped, with no JSON text or unstripped canonical text in between.
//
// Why this equals strip_qa_text over the JSON canonical text, piece by piece:
//  - The strip removes single bytes and the pairs backslash-r and backslash-n, scanning left
//    to right; a backslash followed by anything else stays and the scan moves on by one.
//  - Inside a JSON string the escapes map one byte of the text to its stripped form with one
//    byte of lookahead (put_stripped_chars). An escaped backslash is the only escape whose
//    second backslash can pair with what follows: with a letter r or n of the text, never
//    with the closing quote. So nothing pairs across a string's quotes.
//  - Outside strings JSON has no backslash; a number loses its minus signs only.
//  - A value written as it is (a text, a device id) can end with a backslash, which pairs
//    with the next piece when that starts with r or n (Pieces::put_raw keeps track).
#include "net/protocol/signing.h"
#include "net/protocol/text_form.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace cvn::protocol::detail {
namespace {

// The fate of each byte of a JSON string's text: kept as it is, dropped (a character the
// strip removes), or special (its JSON escape decides).
enum : std::uint8_t { kDrop = 0, kKeep = 1, kSpecial = 2 };
constexpr auto kCharClass = [] {
  std::array<std::uint8_t, 256> t{};
  t.fill(kKeep);
  for (unsigned char c : std::string_view(" '[]{}:/?-"))
    t[c] = kDrop;
  for (int c = 0; c < 0x20; ++c)
    t[static_cast<std::size_t>(c)] = kSpecial;
  t['"'] = kSpecial;
  t['\\'] = kSpecial;
  return t;
}();

// The stripped JSON escape of a special byte at p (p < end), written at w; returns the end
// and moves p past what it took (a backslash takes a following r or n with it).
inline char *put_special(char *w, const char *&p, const char *end) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto c = static_cast<unsigned char>(*p++);
  switch (c) {
  case '"': // \" : the backslash stays, the quote goes
    *w++ = '\\';
    return w;
  case '\\': // \\ : the first stays; the second goes with a following r or n
    *w++ = '\\';
    if (p < end && (*p == 'r' || *p == 'n'))
      ++p;
    else
      *w++ = '\\';
    return w;
  case '\n': // \n and \r go whole
  case '\r':
    return w;
  case '\b':
    std::memcpy(w, "\\b", 2);
    return w + 2;
  case '\f':
    std::memcpy(w, "\\f", 2);
    return w + 2;
  case '\t':
    std::memcpy(w, "\\t", 2);
    return w + 2;
  default: { // \u00xx
    const char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
    std::memcpy(w, u, 6);
    return w + 6;
  }
  }
}

// True when one of the eight bytes is a control byte, '"' or '\\'.
constexpr bool has_special(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const std::uint64_t quote = word ^ (kOnes * '"'), backslash = word ^ (kOnes * '\\');
  const std::uint64_t zero_or_control =
      (quote - kOnes) | (backslash - kOnes) | (word - kOnes * 0x20);
  return (zero_or_control & ~word & kHigh) != 0;
}

// A backslash of a text written as it is, at p (p < end): it goes with a following r or n,
// else it stays alone.
inline char *put_raw_backslash(char *w, const char *&p, const char *end) {
  ++p;
  if (p < end && (*p == 'r' || *p == 'n')) {
    ++p;
    return w;
  }
  *w = '\\';
  return w + 1;
}

#if defined(__x86_64__)
#define CVN_WIDE_STRIP 1
// VPSHUFB looks up within each 16-byte lane, so each table stands four times.
constexpr std::array<std::uint8_t, 64> lanes(std::array<std::uint8_t, 16> t) {
  std::array<std::uint8_t, 64> out{};
  for (std::size_t i = 0; i < 64; ++i)
    out[i] = t[i % 16];
  return out;
}

// Each byte's class as the AND of two look-ups, by its low and by its high nibble: a bit of
// 0x0F set for a byte the strip drops (one bit per group of high nibbles), 0x70 for a byte
// whose handling needs a look at the next one.
// Inside a JSON string: dropped ' [ ] { } : / ? - and space; special the controls, '"', '\'.
alignas(64) constexpr auto kJsonByLow = lanes({0x41, 0x40, 0x50, 0x40, 0x40, 0x40, 0x40, 0x41, 0x40,
                                               0x40, 0x42, 0x44, 0x60, 0x45, 0x40, 0x43});
alignas(64) constexpr auto kJsonByHigh = lanes({0x40, 0x40, 0x11, 0x02, 0, 0x24, 0, 0x04, 0, 0, 0,
                                                0, 0, 0, 0, 0});
// In a text written as it is: dropped also '"', tab, line feed, form feed and carriage return;
// special the backslash alone.
alignas(64) constexpr auto kRawByLow = lanes({0x01, 0, 0x01, 0, 0, 0, 0, 0x01, 0, 0x08, 0x0A, 0x04,
                                              0x28, 0x0D, 0, 0x03});
alignas(64) constexpr auto kRawByHigh = lanes({0x08, 0, 0x01, 0x02, 0, 0x24, 0, 0x04, 0, 0, 0, 0, 0,
                                               0, 0, 0});

// 64 bytes at a time: each byte classified by the tables, the kept ones packed by VPCOMPRESSB,
// then the first special byte by hand, and on from after it.
template <bool Json>
__attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt"))) char *
put_stripped_wide(char *w, const char *p, const char *end) {
  const __m512i by_low = _mm512_load_si512((Json ? kJsonByLow : kRawByLow).data());
  const __m512i by_high = _mm512_load_si512((Json ? kJsonByHigh : kRawByHigh).data());
  const __m512i nibble = _mm512_set1_epi8(0x0F);
  const __m512i drop_bits = _mm512_set1_epi8(0x0F);
  const __m512i special_bits = _mm512_set1_epi8(0x70);
  while (p < end) {
    const auto left = static_cast<std::size_t>(end - p);
    const __mmask64 live = left >= 64 ? ~0ull : _bzhi_u64(~0ull, static_cast<unsigned>(left));
    const __m512i v = _mm512_maskz_loadu_epi8(live, p);
    const __m512i low = _mm512_and_si512(v, nibble);
    const __m512i high = _mm512_and_si512(_mm512_srli_epi16(v, 4), nibble);
    const __m512i cls =
        _mm512_and_si512(_mm512_shuffle_epi8(by_low, low), _mm512_shuffle_epi8(by_high, high));
    const __mmask64 special = _mm512_test_epi8_mask(cls, special_bits) & live;
    const __mmask64 drop = _mm512_test_epi8_mask(cls, drop_bits);
    // The bytes before the first special one (all live ones when there is none).
    const __mmask64 before = special ? (special & (0 - special)) - 1 : live;
    const __mmask64 keep = before & ~drop;
    _mm512_storeu_si512(w, _mm512_maskz_compress_epi8(keep, v));
    w += _mm_popcnt_u64(keep);
    if (!special) {
      p += left >= 64 ? 64 : left;
      continue;
    }
    p += _tzcnt_u64(special);
    w = Json ? put_special(w, p, end) : put_raw_backslash(w, p, end);
  }
  return w;
}

// Looked up once, before main: a guarded local static would cost a check on every text.
const bool kWideStrip = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
}();

inline bool wide_strip_available() {
  return kWideStrip;
}
#endif

// Room put_stripped_chars needs for n bytes: six per byte at most (\u00xx), and the wide
// path stores 64 bytes at a time.
constexpr std::size_t stripped_room(std::size_t n) {
  return 6 * n + 64;
}

} // namespace

char *put_stripped_chars_scalar(char *w, std::string_view text) {
  const char *p = text.data();
  const char *const end = p + text.size();
  while (p < end) {
    // Eight bytes with no special byte: each one written, kept or not by the table alone.
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if (has_special(word)) break;
      for (int i = 0; i < 8; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        w[0] = static_cast<char>(c);
        w += kCharClass[c];
      }
      p += 8;
    }
    if (p == end) break;
    const auto c = static_cast<unsigned char>(*p);
    if (kCharClass[c] == kSpecial) {
      w = put_special(w, p, end);
    } else {
      *w = static_cast<char>(c);
      w += kCharClass[c];
      ++p;
    }
  }
  return w;
}

char *put_stripped_raw_wide_if_available(char *w, std::string_view text, bool &used) {
#ifdef CVN_WIDE_STRIP
  used = wide_strip_available();
  if (used) return put_stripped_wide<false>(w, text.data(), text.data() + text.size());
#endif
  used = false;
  return w;
}

char *put_stripped_chars_wide_if_available(char *w, std::string_view text, bool &used) {
#ifdef CVN_WIDE_STRIP
  used = wide_strip_available();
  if (used) return put_stripped_wide<true>(w, text.data(), text.data() + text.size());
#endif
  used = false;
  return w;
}

namespace {

char *put_stripped_chars(char *w, std::string_view text) {
#ifdef CVN_WIDE_STRIP
  if (wide_strip_available())
    return put_stripped_wide<true>(w, text.data(), text.data() + text.size());
#endif
  return put_stripped_chars_scalar(w, text);
}

// strip_qa_text of a text written as it is, at w with room for its size + 64 bytes. A short
// one (a user id) costs less byte by byte than setting up the wide path.
char *put_stripped_raw(char *w, std::string_view text) {
#ifdef CVN_WIDE_STRIP
  if (text.size() >= 16 && wide_strip_available())
    return put_stripped_wide<false>(w, text.data(), text.data() + text.size());
#endif
  return strip_qa_into(w, text);
}

// A number's text without its minus signs (the only characters of it the strip removes).
char *put_stripped_number(char *w, double d) {
  char text[kMaxNumberText];
  const char *const end = put_number(text, d);
  for (const char *p = text; p < end; ++p) {
    *w = *p;
    w += *p != '-';
  }
  return w;
}

char *put_stripped_integer(char *w, std::int32_t i) {
  if (static_cast<std::uint32_t>(i) < 10) {
    *w = static_cast<char>('0' + i);
    return w + 1;
  }
  const std::uint32_t magnitude =
      i < 0 ? 0u - static_cast<std::uint32_t>(i) : static_cast<std::uint32_t>(i);
  return std::to_chars(w, w + 12, magnitude).ptr;
}

// What the unusual values inside a list (objects, byte arrays) take: their JSON, stripped.
// Exact on its own, since their JSON ends with a bracket or brace, never a backslash.
void put_stripped_json_of(Cursor &c, const amf::Value &v) {
  thread_local std::string scratch;
  TextOut json(scratch, 0);
  append_json_value(json, v);
  const std::string_view text(json.data(), json.size());
  c.set(strip_qa_into(c.room(text.size()), text));
  if (scratch.size() > 64 * 1024) std::string().swap(scratch);
}

void put_stripped_list(Cursor &c, const std::vector<amf::Value> &items);

// One value inside a JSON list, stripped.
void put_stripped_item(Cursor &c, const amf::Value &v) {
  switch (v.v.index()) {
  case 0: // undefined
  case 1: // null
    c.put("null");
    return;
  case 2:
    c.put(*std::get_if<bool>(&v.v) ? std::string_view("true") : std::string_view("false"));
    return;
  case 3:
    c.set(put_stripped_integer(c.room(12), *std::get_if<std::int32_t>(&v.v)));
    return;
  case 4:
  case 6: { // JSON has no NaN or infinity: they are null there
    const double d =
        v.v.index() == 4 ? *std::get_if<double>(&v.v) : std::get_if<amf::Date>(&v.v)->ms;
    if (std::isfinite(d))
      c.set(put_stripped_number(c.room(kMaxNumberText), d));
    else
      c.put("null");
    return;
  }
  case 5: { // the string's quotes go
    const std::string &s = *std::get_if<std::string>(&v.v);
    if (!s.empty()) c.set(put_stripped_chars(c.room(stripped_room(s.size())), s));
    return;
  }
  case 7:
    put_stripped_list(c, v.get<amf::Array>()->dense);
    return;
  default:
    put_stripped_json_of(c, v);
    return;
  }
}

// A small answer code, 0 to 9, or -1. Branch-free: the value is read through a pointer that
// is the integer's when the item is one and a stand-in's when not.
inline int digit_of(const amf::Value &v) {
  constexpr std::size_t kInteger = 3;
  static_assert(
      std::is_same_v<std::variant_alternative_t<kInteger, amf::Value::Storage>, std::int32_t>);
  static constexpr std::int32_t kNotADigit = -1;
  const std::int32_t *i = std::get_if<kInteger>(&v.v);
  const std::int32_t value = *(i ? i : &kNotADigit);
  return static_cast<std::uint32_t>(value) < 10 ? value : -1;
}

// A run of small answer codes from `it`, each a digit and its comma, at w (room for 2 bytes
// an item); returns how many items it took. Four at a time while four in a row are codes.
inline std::size_t put_digit_run(char *w, const amf::Value *it, std::size_t n) {
  constexpr bool kLittle = std::endian::native == std::endian::little;
  std::size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const int d0 = digit_of(it[k]), d1 = digit_of(it[k + 1]), d2 = digit_of(it[k + 2]),
              d3 = digit_of(it[k + 3]);
    if ((d0 | d1 | d2 | d3) < 0) break;
    const auto digits = static_cast<std::uint64_t>(d0) | static_cast<std::uint64_t>(d1) << 16 |
                        static_cast<std::uint64_t>(d2) << 32 | static_cast<std::uint64_t>(d3) << 48;
    const std::uint64_t word =
        kLittle ? 0x2C302C302C302C30ull + digits : 0x302C302C302C302Cull + (digits << 8);
    std::memcpy(w + 2 * k, &word, 8);
  }
  for (int d; k < n && (d = digit_of(it[k])) >= 0; ++k) {
    const auto pair = static_cast<std::uint16_t>(kLittle ? 0x2C30 + d : 0x302C + (d << 8));
    std::memcpy(w + 2 * k, &pair, 2);
  }
  return k;
}

// A JSON list, stripped: its brackets go, the commas between its items stay. What the
// questionnaire's lists hold is written here with the write position in a register: runs of
// small answer codes, whose items take a fixed room each (so no item waits for the one
// before it), and runs of texts; any other item goes through put_stripped_item.
void put_stripped_list(Cursor &outer, const std::vector<amf::Value> &items) {
  if (items.empty()) return;
  outer.through([&items](TextOut &out) {
    Cursor c(out);
    const amf::Value *it = items.data();
    const amf::Value *const end = it + items.size();
    while (it != end) {
      const auto n = static_cast<std::size_t>(end - it);
      if (digit_of(*it) >= 0) {
        char *w = c.room(2 * n);
        const std::size_t k = put_digit_run(w, it, n);
        c.set(w + 2 * k);
        it += k;
      } else if (std::holds_alternative<std::string>(it->v)) {
        // A run of texts: an empty one is just its comma.
        for (const std::string *s; it != end && (s = std::get_if<std::string>(&it->v)); ++it) {
          if (s->empty()) {
            c.put(',');
            continue;
          }
          char *w = put_stripped_chars(c.room(stripped_room(s->size()) + 1), *s);
          *w = ',';
          c.set(w + 1);
        }
      } else {
        if (const auto *i = std::get_if<std::int32_t>(&it->v)) {
          char *w = put_stripped_integer(c.room(13), *i);
          *w = ',';
          c.set(w + 1);
        } else {
          c.through([it](TextOut &o) {
            Cursor inner(o);
            put_stripped_item(inner, *it);
            inner.put(',');
            inner.done();
          });
        }
        ++it;
      }
    }
    c.set(c.room(0) - 1); // the comma after the last item
    c.done();
  });
}

// The pieces of the canonical text in order, with a backslash that a piece written as it is
// leaves at its end: it goes, with the next byte, when that byte is r or n.
class Pieces {
public:
  explicit Pieces(Cursor &c) : c_(c) {}

  void put_raw(std::string_view s) {
    if (s.empty()) return;
    if (pending_ && (s[0] == 'r' || s[0] == 'n')) {
      c_.set(c_.room(0) - 1);
      s.remove_prefix(1);
    }
    c_.set(put_stripped_raw(c_.room(s.size() + 64), s));
    pending_ = !s.empty() && s.back() == '\\';
  }
  // A key and its colon: the colon goes, and ends any pairing. The catalogue's keys are
  // small letters and underscores, which the strip keeps (its tests hold them to that).
  void put_key(std::string_view key) {
    if (pending_ && (key[0] == 'r' || key[0] == 'n')) {
      c_.set(c_.room(0) - 1);
      key.remove_prefix(1);
    }
    c_.put(key);
    pending_ = false;
  }
  void put_value(const amf::Value &v) {
    pending_ = false; // after a colon
    if (const auto *s = v.get<std::string>()) return put_raw(*s);
    switch (v.v.index()) {
    case 0:
    case 1:
      return;
    case 3:
      c_.set(put_stripped_integer(c_.room(12), *std::get_if<std::int32_t>(&v.v)));
      return;
    case 4: // as a value's text form, not JSON: NaN and the infinities are spelled out
      c_.set(put_stripped_number(c_.room(kMaxNumberText), *std::get_if<double>(&v.v)));
      return;
    case 2:
      c_.put(*std::get_if<bool>(&v.v) ? std::string_view("true") : std::string_view("false"));
      return;
    case 6:
      c_.set(put_stripped_number(c_.room(kMaxNumberText), std::get_if<amf::Date>(&v.v)->ms));
      return;
    case 7:
      put_stripped_list(c_, v.get<amf::Array>()->dense);
      return;
    default:
      put_stripped_json_of(c_, v);
      return;
    }
  }

private:
  Cursor &c_;
  bool pending_ = false;
};

} // namespace

void write_stripped_canonical(TextOut &out, const Operation &op, std::span<const amf::Value> values,
                              std::string_view device_id) {
  Cursor c(out);
  Pieces pieces(c);
  for (std::size_t i = 0; i < values.size(); ++i) {
    pieces.put_key(op.keys[i]);
    pieces.put_value(values[i]);
  }
  pieces.put_key("device_id");
  pieces.put_raw(device_id);
  pieces.put_key("app_type");
  // The client types, stripped of their hyphen.
  if (op.client_type == kAndroidClient)
    c.put("cvnandroid");
  else if (op.client_type == kIphoneClient)
    c.put("cvniphone");
  else
    pieces.put_raw(op.client_type);
  c.done();
}

} // namespace cvn::protocol::detail
