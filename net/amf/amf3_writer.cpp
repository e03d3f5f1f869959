// AMF3 encoding, with string and trait references when asked for.
#include "amf_detail.h"

#include <cstring>

namespace amf {

namespace {

constexpr std::int32_t kIntMin = -(1 << 28);
constexpr std::int32_t kIntMax = (1 << 28) - 1;
constexpr std::size_t kMaxLength = (std::size_t(1) << 28) - 1; // largest U29 length

std::uint64_t hash_bytes(const char *p, std::size_t n) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (n * 0xFF51AFD7ED558CCDull);
  while (n >= 8) {
    std::uint64_t k;
    std::memcpy(&k, p, 8);
    h = (h ^ k) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    p += 8;
    n -= 8;
  }
  std::uint64_t k = 0;
  for (std::size_t i = 0; i < n; ++i)
    k |= std::uint64_t(std::uint8_t(p[i])) << (8 * i);
  h = (h ^ k) * 0x94D049BB133111EBull;
  return h ^ (h >> 29);
}

// String reference table of the writer: open addressing over views of the value's
// own strings (they outlive the encode call).
class StringIndex {
public:
  // The index of `s` if seen before; otherwise records it as `next` and returns -1.
  std::int64_t find_or_add(std::string_view s, std::uint32_t next) {
    if (slots_.empty())
      slots_.resize(64);
    else if ((count_ + 1) * 4 > slots_.size() * 3)
      grow();
    const std::uint64_t h = hash_bytes(s.data(), s.size());
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      Slot &sl = slots_[i];
      if (!sl.used) {
        sl = {h, s, next, true};
        ++count_;
        return -1;
      }
      if (sl.hash == h && sl.text == s) return sl.index;
    }
  }

private:
  struct Slot {
    std::uint64_t hash = 0;
    std::string_view text;
    std::uint32_t index = 0;
    bool used = false;
  };
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot &s : old)
      if (s.used) {
        std::size_t i = s.hash & mask;
        while (slots_[i].used)
          i = (i + 1) & mask;
        slots_[i] = s;
      }
  }
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

// Writes one AMF3 value tree. Objects, arrays and dates are always inline: a tree has
// no shared nodes to point back to.
class Writer {
public:
  Writer(std::vector<std::uint8_t> &out, bool refs) : out_(out), refs_(refs) {}

  void value(const Value &v) {
    switch (v.v.index()) {
    case 0:
      put(0x00);
      break;
    case 1:
      put(0x01);
      break;
    case 2:
      put(*v.get<bool>() ? 0x03 : 0x02);
      break;
    case 3: {
      const std::int32_t i = *v.get<std::int32_t>();
      if (i >= kIntMin && i <= kIntMax) {
        put(0x04);
        u29(std::uint32_t(i) & 0x1FFFFFFF);
      } else {
        put(0x05);
        f64(double(i));
      }
      break;
    }
    case 4:
      put(0x05);
      f64(*v.get<double>());
      break;
    case 5:
      put(0x06);
      text(*v.get<std::string>());
      break;
    case 6:
      put(0x08);
      put(0x01);
      f64(v.get<Date>()->ms);
      break;
    case 7:
      array(*v.get<Array>());
      break;
    case 8:
      object(*v.get<Object>());
      break;
    case 9: {
      const auto &b = v.get<ByteArray>()->bytes;
      const std::size_t n = std::min(b.size(), kMaxLength);
      put(0x0C);
      u29(std::uint32_t(n << 1 | 1));
      out_.insert(out_.end(), b.begin(), b.begin() + std::ptrdiff_t(n));
      break;
    }
    }
  }

private:
  void put(std::uint8_t b) { out_.push_back(b); }

  void u29(std::uint32_t n) {
    if (n < 0x80) {
      put(std::uint8_t(n));
    } else if (n < 0x4000) {
      const std::uint8_t b[2] = {std::uint8_t(n >> 7 | 0x80), std::uint8_t(n & 0x7F)};
      out_.insert(out_.end(), b, b + 2);
    } else if (n < 0x200000) {
      const std::uint8_t b[3] = {std::uint8_t(n >> 14 | 0x80), std::uint8_t((n >> 7) | 0x80),
                                 std::uint8_t(n & 0x7F)};
      out_.insert(out_.end(), b, b + 3);
    } else {
      const std::uint8_t b[4] = {std::uint8_t(n >> 22 | 0x80), std::uint8_t((n >> 15) | 0x80),
                                 std::uint8_t((n >> 8) | 0x80), std::uint8_t(n)};
      out_.insert(out_.end(), b, b + 4);
    }
  }

  void f64(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    std::uint8_t b[8];
    for (int i = 7; i >= 0; --i, u >>= 8)
      b[i] = std::uint8_t(u);
    out_.insert(out_.end(), b, b + 8);
  }

  // A string in a value, key, class name or member name.
  void text(std::string_view s) {
    if (s.size() > kMaxLength) s = s.substr(0, kMaxLength);
    if (s.empty()) {
      put(0x01);
      return;
    }
    if (refs_) {
      const std::int64_t i = strings_.find_or_add(s, next_string_);
      if (i >= 0) {
        u29(std::uint32_t(i) << 1);
        return;
      }
      ++next_string_;
    }
    u29(std::uint32_t(s.size()) << 1 | 1);
    out_.insert(out_.end(), s.begin(), s.end());
  }

  void array(const Array &a) {
    put(0x09);
    u29(std::uint32_t(std::min(a.dense.size(), kMaxLength)) << 1 | 1);
    for (const auto &m : a.associative) {
      if (m.first.empty()) continue; // the empty key ends the list on the wire
      text(m.first);
      value(m.second);
    }
    put(0x01);
    const std::size_t n = std::min(a.dense.size(), kMaxLength);
    for (std::size_t i = 0; i < n; ++i)
      value(a.dense[i]);
  }

  // Index of a trait written before with the same class, flag and sealed names, or -1.
  std::int64_t find_trait(const Object &o, bool dynamic) const {
    for (std::size_t i = 0; i < traits_.size(); ++i) {
      const Object &t = *traits_[i].first;
      if (traits_[i].second != dynamic || t.class_name != o.class_name ||
          t.sealed.size() != o.sealed.size())
        continue;
      bool same = true;
      for (std::size_t k = 0; k < o.sealed.size() && same; ++k)
        same = t.sealed[k].first == o.sealed[k].first;
      if (same) return std::int64_t(i);
    }
    return -1;
  }

  void object(const Object &o) {
    put(0x0A);
    // Dynamic members can only be written under a dynamic trait.
    const bool dynamic = o.dynamic || !o.dynamic_members.empty();
    const std::size_t count = std::min(o.sealed.size(), std::size_t(1) << 24);
    const std::int64_t t = refs_ ? find_trait(o, dynamic) : -1;
    if (t >= 0) {
      u29(std::uint32_t(t) << 2 | 0x01);
    } else {
      u29(std::uint32_t(count) << 4 | (dynamic ? 0x08 : 0) | 0x03);
      text(o.class_name);
      for (std::size_t i = 0; i < count; ++i)
        text(o.sealed[i].first);
      if (refs_) traits_.emplace_back(&o, dynamic);
    }
    for (std::size_t i = 0; i < count; ++i)
      value(o.sealed[i].second);
    if (!dynamic) return;
    for (const auto &m : o.dynamic_members) {
      if (m.first.empty()) continue; // the empty name ends the list on the wire
      text(m.first);
      value(m.second);
    }
    put(0x01);
  }

  std::vector<std::uint8_t> &out_;
  bool refs_;
  StringIndex strings_;
  std::uint32_t next_string_ = 0;
  std::vector<std::pair<const Object *, bool>> traits_;
};

} // namespace

void encode_amf3_into(std::vector<std::uint8_t> &out, const Value &v, bool use_references) {
  Writer(out, use_references).value(v);
}

std::vector<std::uint8_t> encode_amf3(const Value &v, bool use_references) {
  std::vector<std::uint8_t> out;
  encode_amf3_into(out, v, use_references);
  return out;
}

} // namespace amf
