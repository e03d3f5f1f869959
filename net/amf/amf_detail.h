// Internals shared by the AMF3 reader and writer and the envelope codec; not API.
#pragma once

#include "amf_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace amf::detail {

// The largest lengths and counts the encoder writes. The defaults are what the wire
// format can carry; tests pass smaller ones to reach every check without building
// values of hundreds of megabytes.
struct WireLimits {
  std::size_t u29_length = (std::size_t(1) << 28) - 1;     // AMF3 string, byte array, dense count
  std::size_t sealed_members = (std::size_t(1) << 25) - 1; // AMF3 trait: U29 with 4 flag bits
  std::size_t envelope_string = 0xFFFF;    // header names, target and response URIs (u16)
  std::size_t envelope_count = 0xFFFF;     // headers, messages (u16)
  std::size_t argument_count = 0xFFFFFFFF; // AMF0 strict array (u32)
  std::size_t body_length = 0xFFFFFFFE;    // u32; 0xFFFFFFFF means "unknown"
};
inline constexpr WireLimits kWireLimits{};

// Thrown inside the encoder when a length or count is above its WireLimits entry, and
// turned into the Result at the API boundary. `at` is the output offset where the
// length or count would have been written.
struct EncodeFailure {
  Error error = Error::LengthTooLarge;
  std::size_t at = 0;
};

// Appends one AMF3 value to out; throws EncodeFailure (out then holds part of it).
void write_amf3(std::vector<std::uint8_t> &out, const Value &v, bool use_references,
                const WireLimits &limits);

// encode_amf3_into and encode_packet against the given limits.
Result<std::size_t> encode_amf3_into(std::vector<std::uint8_t> &out, const Value &v,
                                     bool use_references, const WireLimits &limits);
Result<std::vector<std::uint8_t>> encode_packet(const Packet &p, bool write_body_lengths,
                                                const WireLimits &limits);

// Offset of the first byte that breaks well-formed UTF-8, or n when there is none.
std::size_t utf8_error(const std::uint8_t *p, std::size_t n);

// True when no byte has its top bit set; a word at a time, as most texts are ASCII.
inline bool all_ascii(const std::uint8_t *p, std::size_t n) {
  std::uint64_t acc = 0, w = 0;
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&w, p + i, 8);
      acc |= w;
    }
    std::memcpy(&w, p + n - 8, 8); // overlapping tail
    acc |= w;
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    acc = a | b;
  } else {
    for (std::size_t i = 0; i < n; ++i)
      acc |= p[i];
  }
  return (acc & 0x8080808080808080ull) == 0;
}

// What the decode budget charges (README.md, "Budget"): the bytes the decoded tree and
// the decoder's tables hold on the heap.
//
// One heap block of n bytes as a general-purpose allocator holds it: n and a word of
// header, rounded up to 16, 32 at least.
constexpr std::size_t heap_block(std::size_t n) {
  return n == 0 ? 0 : std::max<std::size_t>(32, (n + 8 + 15) & ~std::size_t(15));
}
// A std::string of n bytes: nothing beyond its object while it fits the inline buffer,
// else its heap block (n and the terminator; assigning a short heap text rounds the
// capacity up to twice the inline buffer).
inline const std::size_t kInlineText = std::string().capacity();
inline std::size_t text_cost(std::size_t n) {
  return n <= kInlineText ? 0 : heap_block(std::max(n, 2 * kInlineText) + 1);
}
// A vector of exactly n T.
template <class T> constexpr std::size_t block_of(std::size_t n) {
  return heap_block(n * sizeof(T));
}
// One entry of a reference table: the tables grow by doubling, so while one grows the
// old and the new block (three times the entries) are live at once.
template <class T> constexpr std::size_t kTableEntryCost = 3 * sizeof(T);

// Bounds-checked cursor over the input, with the first error and the decode budget.
struct Cursor {
  const std::uint8_t *data = nullptr;
  std::size_t pos = 0;
  std::size_t end = 0; // reads never pass this (the end of the input or of a body)
  const Limits *limits = nullptr;
  std::size_t budget = 0; // heap bytes the decode may still take (see heap_block)
  Error error = Error::None;
  std::size_t error_at = 0;

  std::size_t left() const { return end - pos; }
  bool fail(Error e, std::size_t at) {
    if (error == Error::None) {
      error = e;
      error_at = at;
    }
    return false;
  }
  bool fail(Error e) { return fail(e, pos); }
  bool need(std::size_t n) { return n <= left() || fail(Error::Truncated); }
  bool charge(std::size_t cost) {
    if (cost > budget) [[unlikely]]
      return fail(Error::LengthTooLarge);
    budget -= cost;
    return true;
  }
  // Gives back what a block that is freed again was charged (a vector's old block).
  void refund(std::size_t cost) { budget += cost; }
  bool u8(std::uint8_t &b) {
    if (pos >= end) return fail(Error::Truncated);
    b = data[pos++];
    return true;
  }
  bool u16(std::uint16_t &v) {
    if (!need(2)) return false;
    v = static_cast<std::uint16_t>(data[pos] << 8 | data[pos + 1]);
    pos += 2;
    return true;
  }
  bool u32(std::uint32_t &v) {
    if (!need(4)) return false;
    v = std::uint32_t(data[pos]) << 24 | std::uint32_t(data[pos + 1]) << 16 |
        std::uint32_t(data[pos + 2]) << 8 | data[pos + 3];
    pos += 4;
    return true;
  }
  bool f64(double &d) {
    if (!need(8)) return false;
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
      u = u << 8 | data[pos + i];
    std::memcpy(&d, &u, 8);
    pos += 8;
    return true;
  }
  // `n` bytes of well-formed UTF-8 as a view into the input.
  bool utf8(std::size_t n, std::string_view &out) {
    if (!need(n)) return false;
    if (!all_ascii(data + pos, n)) {
      const std::size_t bad = utf8_error(data + pos, n);
      if (bad != n) return fail(Error::InvalidUtf8, pos + bad);
    }
    out = std::string_view(reinterpret_cast<const char *>(data + pos), n);
    pos += n;
    return true;
  }
};

Cursor make_cursor(const std::uint8_t *data, std::size_t size, const Limits &limits);

// Builds a T in `out` and returns it. Every slot a decoder fills starts as Undefined,
// which has nothing to destroy, so the variant's destroy step is skipped then. An array
// or object box is allocated before the slot is touched: if that throws, the slot stays
// a valid value.
template <class T> T &fresh(Value &out) {
  using S = Value::stored_t<T>;
  if constexpr (std::is_same_v<S, T>) {
    static_assert(std::is_nothrow_default_constructible_v<T>);
    if (out.v.index() != 0) return out.v.emplace<T>();
    return *std::get_if<T>(std::construct_at(&out.v, std::in_place_type<T>));
  } else {
    S box;
    if (out.v.index() != 0) return out.v.emplace<S>(std::move(box)).get();
    return std::get_if<S>(std::construct_at(&out.v, std::in_place_type<S>, std::move(box)))->get();
  }
}

// AMF3 reference tables. Strings and trait member names are views into the input;
// complex values are remembered as the byte region of their inline encoding, and a
// reference decodes that region again (see README: no shared nodes in a tree).
struct Amf3Tables {
  struct Trait {
    std::string_view class_name;
    std::size_t first_name = 0; // into names
    std::size_t count = 0;
    bool dynamic = false;
  };
  struct Entry {
    std::size_t start = 0; // offset of the inline U29 header
    std::size_t end = 0;   // offset after the value, once done
    std::uint8_t marker = 0;
    bool done = false; // false while the value is still being decoded
  };
  std::vector<std::string_view> strings;
  std::vector<Trait> traits;
  std::vector<std::string_view> names;
  std::vector<Entry> objects;

  void clear() {
    strings.clear();
    traits.clear();
    names.clear();
    objects.clear();
  }
};

// Tables lent to one decode at a time per thread, so that a decode allocates nothing
// for them once warm; large tables are released when returned.
class TablesLease {
public:
  TablesLease();
  ~TablesLease();
  TablesLease(const TablesLease &) = delete;
  TablesLease &operator=(const TablesLease &) = delete;
  Amf3Tables &operator*() { return *t_; }
  Amf3Tables *operator->() { return t_; }

private:
  Amf3Tables *t_;
  bool owned_;
  bool *pool_busy_ = nullptr;
};

// Decodes AMF3 values at the cursor against one set of tables.
class Amf3Reader {
public:
  Amf3Reader(Cursor &c, Amf3Tables &t) : c_(c), t_(t) {}
  // `depth` counts the arrays and objects that enclose `out`.
  bool value(Value &out, std::size_t depth);

private:
  [[gnu::always_inline]] inline bool u29(std::uint32_t &n);
  [[gnu::always_inline]] inline bool text(std::string_view &out);
  bool complex(std::uint8_t marker, Value &out, std::size_t depth);
  bool reference(std::uint32_t index, Value &out, std::size_t depth, std::size_t at);
  bool array(std::uint32_t h, Value &out, std::size_t depth, std::size_t at);
  bool object(std::uint32_t h, Value &out, std::size_t depth, std::size_t at);
  // Key/value pairs up to the empty key.
  bool members(std::vector<std::pair<std::string, Value>> &into, std::size_t depth);

  Cursor &c_;
  Amf3Tables &t_;
  int replay_ = 0; // > 0 while a reference decodes a region again: tables stay as they are
};

} // namespace amf::detail
