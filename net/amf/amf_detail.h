// Internals shared by the AMF3 reader and writer and the envelope codec; not API.
#pragma once

#include "amf_codec.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace amf::detail {

// Bounds-checked cursor over the input, with the first error and the decode budget.
struct Cursor {
  const std::uint8_t *data = nullptr;
  std::size_t pos = 0;
  std::size_t end = 0; // reads never pass this (the end of the input or of a body)
  const Limits *limits = nullptr;
  std::size_t budget = 0; // approximate bytes of decoded tree still allowed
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
    if (cost > budget) return fail(Error::LengthTooLarge);
    budget -= cost;
    return true;
  }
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
  bool utf8(std::size_t n, std::string_view &out);
};

Cursor make_cursor(const std::uint8_t *data, std::size_t size, const Limits &limits);

// Offset of the first byte that breaks well-formed UTF-8, or n when there is none.
std::size_t utf8_error(const std::uint8_t *p, std::size_t n);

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

// Decodes AMF3 values at the cursor against one set of tables.
class Amf3Reader {
public:
  Amf3Reader(Cursor &c, Amf3Tables &t) : c_(c), t_(t) {}
  // `depth` counts the arrays and objects that enclose `out`.
  bool value(Value &out, std::size_t depth);

private:
  bool u29(std::uint32_t &n);
  bool text(std::string_view &out);
  bool complex(std::uint8_t marker, Value &out, std::size_t depth);
  bool reference(std::uint32_t index, Value &out, std::size_t depth, std::size_t at);
  bool array(std::uint32_t h, Value &out, std::size_t depth, std::size_t at);
  bool object(std::uint32_t h, Value &out, std::size_t depth, std::size_t at);

  Cursor &c_;
  Amf3Tables &t_;
  int replay_ = 0; // > 0 while a reference decodes a region again: tables stay as they are
};

} // namespace amf::detail
