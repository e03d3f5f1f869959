// AMF3 encoding, with string and trait references when asked for.
#include "amf_detail.h"

#include <algorithm>
#include <cstring>

namespace amf {

namespace {

constexpr std::int32_t kIntMin = -(1 << 28);
constexpr std::int32_t kIntMax = (1 << 28) - 1;
// Reference indexes the format can carry: a string index takes a U29 with one flag
// bit, a trait index one with two. Past them values are written inline.
constexpr std::uint32_t kMaxStringIndex = (std::uint32_t(1) << 28) - 1;
constexpr std::size_t kMaxTraits = std::size_t(1) << 27;

std::uint64_t load64(const char *p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
std::uint32_t load32(const char *p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// A few multiplies for the short keys and texts of records; longer texts fold in
// 8 bytes at a time.
std::uint64_t hash_bytes(const char *p, std::size_t n) {
  std::uint64_t a, b;
  if (n >= 8) {
    std::uint64_t h = n * 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i + 8 < n; i += 8)
      h = (h ^ load64(p + i)) * 0xBF58476D1CE4E5B9ull;
    a = h;
    b = load64(p + n - 8);
  } else if (n >= 4) {
    a = load32(p);
    b = std::uint64_t(load32(p + n - 4)) << 32 | n;
  } else {
    a = n ? (std::uint64_t(std::uint8_t(p[0])) << 16 | std::uint64_t(std::uint8_t(p[n / 2])) << 8 |
             std::uint8_t(p[n - 1]))
          : 0;
    b = n;
  }
  std::uint64_t h = (a ^ 0x94D049BB133111EBull) * 0xFF51AFD7ED558CCDull ^
                    (b ^ 0x2545F4914F6CDD1Dull) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 31);
}

// Equality of two texts of length n; short ones by overlapping word loads.
bool same_bytes(const char *a, const char *b, std::size_t n) {
  if (n >= 8 && n <= 16) return load64(a) == load64(b) && load64(a + n - 8) == load64(b + n - 8);
  if (n >= 4 && n < 8) return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
  return std::memcmp(a, b, n) == 0;
}

// String reference table of the writer: open addressing over views of the value's
// own strings (they outlive the encode call). Slots carry a generation, so a new
// encode starts empty without clearing the slots.
class StringIndex {
public:
  void reset() {
    if (slots_.size() > kKeepSlots) slots_ = std::vector<Slot>(kInitialSlots);
    if (slots_.empty()) slots_.resize(kInitialSlots);
    if (++gen_ == 0) { // wrapped: old generations could look current
      std::fill(slots_.begin(), slots_.end(), Slot{});
      gen_ = 1;
    }
    count_ = 0;
  }

  // The index of `s` if seen before; otherwise records it as `next` and returns -1.
  std::int64_t find_or_add(std::string_view s, std::uint32_t next) {
    if ((count_ + 1) * 4 > slots_.size() * 3) grow();
    const std::uint64_t h = hash_bytes(s.data(), s.size());
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      Slot &sl = slots_[i];
      if (sl.gen != gen_) {
        sl = {h, s.data(), std::uint32_t(s.size()), next, gen_};
        ++count_;
        return -1;
      }
      if (sl.hash == h && sl.size == s.size() && same_bytes(sl.data, s.data(), s.size()))
        return sl.index;
    }
  }

private:
  static constexpr std::size_t kInitialSlots = 512;
  static constexpr std::size_t kKeepSlots = 1 << 16;
  struct Slot {
    std::uint64_t hash = 0;
    const char *data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t index = 0;
    std::uint32_t gen = 0;
  };
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot &s : old)
      if (s.gen == gen_) {
        std::size_t i = s.hash & mask;
        while (slots_[i].gen == gen_)
          i = (i + 1) & mask;
        slots_[i] = s;
      }
  }
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::uint32_t gen_ = 0;
};

// Reference tables kept per thread between encodes, to spare an allocation per call.
struct WriterTables {
  StringIndex strings;
  std::vector<std::pair<const Object *, bool>> traits; // exemplar object, dynamic flag
  bool busy = false;
};

// Writers of the wire forms into reserved space; each returns the new write position.
// Writing through a local pointer keeps it in a register (byte stores alias anything).
std::uint8_t *put_u29(std::uint8_t *p, std::uint32_t n) {
  if (n < 0x80) {
    *p++ = std::uint8_t(n);
  } else if (n < 0x4000) {
    *p++ = std::uint8_t(n >> 7 | 0x80);
    *p++ = std::uint8_t(n & 0x7F);
  } else if (n < 0x200000) {
    *p++ = std::uint8_t(n >> 14 | 0x80);
    *p++ = std::uint8_t(n >> 7 | 0x80);
    *p++ = std::uint8_t(n & 0x7F);
  } else {
    *p++ = std::uint8_t(n >> 22 | 0x80);
    *p++ = std::uint8_t(n >> 15 | 0x80);
    *p++ = std::uint8_t(n >> 8 | 0x80);
    *p++ = std::uint8_t(n);
  }
  return p;
}

std::uint8_t *put_f64(std::uint8_t *p, double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, 8);
  for (int s = 56; s >= 0; s -= 8)
    *p++ = std::uint8_t(u >> s);
  return p;
}

// Short texts (most keys and values) are copied without a call to memcpy.
std::uint8_t *put_bytes(std::uint8_t *p, const void *src, std::size_t n) {
  const char *s = static_cast<const char *>(src);
  if (n >= 8 && n <= 16) {
    std::uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    std::memcpy(p, &a, 8);
    std::memcpy(p + n - 8, &b, 8);
  } else if (n >= 4 && n < 8) {
    std::uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(p, &a, 4);
    std::memcpy(p + n - 4, &b, 4);
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i)
      p[i] = std::uint8_t(s[i]);
  } else {
    std::memcpy(p, s, n);
  }
  return p + n;
}

// Appends to a byte vector through a raw cursor; the vector is trimmed at the end.
class Out {
public:
  explicit Out(std::vector<std::uint8_t> &v) : v_(v), used_(v.size()) { map(); }
  ~Out() { v_.resize(std::size_t(p_ - v_.data())); }
  Out(const Out &) = delete;
  Out &operator=(const Out &) = delete;

  // Room for n more bytes at the returned position; hand the end back to commit().
  std::uint8_t *ensure(std::size_t n) {
    if (std::size_t(end_ - p_) < n) grow(n);
    return p_;
  }
  void commit(std::uint8_t *p) { p_ = p; }
  // Offset of a write position in the vector.
  std::size_t offset(const std::uint8_t *p) const { return std::size_t(p - v_.data()); }

private:
  void map() {
    p_ = v_.data() + used_;
    end_ = v_.data() + v_.size();
  }
  void grow(std::size_t n) {
    used_ = std::size_t(p_ - v_.data());
    const std::size_t want = used_ + n;
    std::size_t size = std::max<std::size_t>(v_.capacity(), 256);
    while (size < want)
      size *= 2;
    v_.resize(size);
    map();
  }
  std::vector<std::uint8_t> &v_;
  std::size_t used_;
  std::uint8_t *p_ = nullptr;
  std::uint8_t *end_ = nullptr;
};

// Writes one AMF3 value tree. Objects, arrays and dates are always inline: a tree has
// no shared nodes to point back to.
class Writer {
public:
  Writer(std::vector<std::uint8_t> &out, bool refs, const detail::WireLimits &limits)
      : out_(out), refs_(refs), max_length_(limits.u29_length), max_sealed_(limits.sealed_members) {
    if (refs_) {
      static thread_local WriterTables per_thread;
      tables_ = per_thread.busy ? &own_ : &per_thread;
      tables_->busy = true;
      tables_->strings.reset();
      tables_->traits.clear();
    }
  }
  ~Writer() {
    if (tables_) tables_->busy = false;
  }
  Writer(const Writer &) = delete;
  Writer &operator=(const Writer &) = delete;

  // Inlined into every caller: scalars are written in place, containers recurse.
  [[gnu::always_inline]] void value(const Value &v) {
    std::uint8_t *p = out_.ensure(16); // marker and any fixed-size part
    switch (v.v.index()) {
    case 0:
      *p++ = 0x00;
      break;
    case 1:
      *p++ = 0x01;
      break;
    case 2:
      *p++ = *std::get_if<bool>(&v.v) ? 0x03 : 0x02;
      break;
    case 3: {
      const std::int32_t i = *std::get_if<std::int32_t>(&v.v);
      if (i >= kIntMin && i <= kIntMax) {
        *p++ = 0x04;
        p = put_u29(p, std::uint32_t(i) & 0x1FFFFFFF);
      } else {
        *p++ = 0x05;
        p = put_f64(p, double(i));
      }
      break;
    }
    case 4:
      *p++ = 0x05;
      p = put_f64(p, *std::get_if<double>(&v.v));
      break;
    case 5:
      *p = 0x06;
      out_.commit(p + 1);
      text(*std::get_if<std::string>(&v.v));
      return;
    case 6:
      *p++ = 0x08;
      *p++ = 0x01;
      p = put_f64(p, std::get_if<Date>(&v.v)->ms);
      break;
    case 7:
      array(*v.get<Array>());
      return;
    case 8:
      object(*v.get<Object>());
      return;
    case 9: {
      const auto &b = std::get_if<ByteArray>(&v.v)->bytes;
      const std::size_t n = b.size();
      *p++ = 0x0C;
      if (n > max_length_) [[unlikely]]
        too_large(p);
      p = put_u29(p, std::uint32_t(n << 1 | 1));
      out_.commit(p);
      p = out_.ensure(n);
      p = put_bytes(p, b.data(), n);
      break;
    }
    }
    out_.commit(p);
  }

private:
  // A length or count the format cannot carry, to be written at p.
  [[noreturn, gnu::noinline]] void too_large(const std::uint8_t *p) const {
    throw detail::EncodeFailure{Error::LengthTooLarge, out_.offset(p)};
  }

  // A string in a value, key, class name or member name (the hottest path: inlined).
  [[gnu::always_inline]] void text(const std::string &s) {
    const std::size_t n = s.size();
    if (n > max_length_) [[unlikely]]
      too_large(out_.ensure(4));
    std::uint8_t *p = out_.ensure(n + 4 + 16);
    if (n == 0) {
      *p = 0x01;
      out_.commit(p + 1);
      return;
    }
    if (refs_ && next_string_ <= kMaxStringIndex) {
      const std::int64_t i = tables_->strings.find_or_add(s, next_string_);
      if (i >= 0) {
        out_.commit(put_u29(p, std::uint32_t(i) << 1));
        return;
      }
      ++next_string_;
    }
    p = put_u29(p, std::uint32_t(n) << 1 | 1);
    // A string's storage holds capacity() + 1 bytes, at least 16 for short strings:
    // copy those 16 whole (no branch on the length), then keep n of them.
    if (n < 16 && s.capacity() >= 15)
      std::memcpy(p, s.data(), 16);
    else
      std::memcpy(p, s.data(), n);
    out_.commit(p + n);
  }

  void u29(std::uint32_t n) { out_.commit(put_u29(out_.ensure(4), n)); }
  void byte(std::uint8_t b) {
    std::uint8_t *p = out_.ensure(1);
    *p = b;
    out_.commit(p + 1);
  }

  [[gnu::noinline]] void array(const Array &a) {
    const std::size_t n = a.dense.size();
    byte(0x09);
    if (n > max_length_) too_large(out_.ensure(4));
    u29(std::uint32_t(n) << 1 | 1);
    for (const auto &m : a.associative) {
      if (m.first.empty()) continue; // the empty key ends the list on the wire
      text(m.first);
      value(m.second);
    }
    byte(0x01);
    for (std::size_t i = 0; i < n; ++i)
      value(a.dense[i]);
  }

  // Index of a trait written before with the same class, flag and sealed names, or -1.
  std::int64_t find_trait(const Object &o, bool dynamic) const {
    const auto &traits = tables_->traits;
    for (std::size_t i = 0; i < traits.size(); ++i) {
      const Object &t = *traits[i].first;
      if (traits[i].second != dynamic || t.class_name != o.class_name ||
          t.sealed.size() != o.sealed.size())
        continue;
      bool same = true;
      for (std::size_t k = 0; k < o.sealed.size() && same; ++k)
        same = t.sealed[k].first == o.sealed[k].first;
      if (same) return std::int64_t(i);
    }
    return -1;
  }

  [[gnu::noinline]] void object(const Object &o) {
    byte(0x0A);
    // Dynamic members can only be written under a dynamic trait.
    const bool dynamic = o.dynamic || !o.dynamic_members.empty();
    const std::size_t count = o.sealed.size();
    if (count > max_sealed_) too_large(out_.ensure(4));
    const std::int64_t t = refs_ ? find_trait(o, dynamic) : -1;
    if (t >= 0) {
      u29(std::uint32_t(t) << 2 | 0x01);
    } else {
      u29(std::uint32_t(count) << 4 | (dynamic ? 0x08 : 0) | 0x03);
      text(o.class_name);
      for (std::size_t i = 0; i < count; ++i)
        text(o.sealed[i].first);
      if (refs_ && tables_->traits.size() < kMaxTraits) tables_->traits.emplace_back(&o, dynamic);
    }
    for (std::size_t i = 0; i < count; ++i)
      value(o.sealed[i].second);
    if (!dynamic) return;
    for (const auto &m : o.dynamic_members) {
      if (m.first.empty()) continue; // the empty name ends the list on the wire
      text(m.first);
      value(m.second);
    }
    byte(0x01);
  }

  Out out_;
  bool refs_;
  std::size_t max_length_;
  std::size_t max_sealed_;
  WriterTables *tables_ = nullptr;
  WriterTables own_; // only if the thread's tables are in use already
  std::uint32_t next_string_ = 0;
};

} // namespace

void detail::write_amf3(std::vector<std::uint8_t> &out, const Value &v, bool use_references,
                        const WireLimits &limits) {
  Writer(out, use_references, limits).value(v);
}

Result<std::size_t> detail::encode_amf3_into(std::vector<std::uint8_t> &out, const Value &v,
                                             bool use_references, const WireLimits &limits) {
  Result<std::size_t> r;
  const std::size_t start = out.size();
  try {
    write_amf3(out, v, use_references, limits);
  } catch (const EncodeFailure &f) {
    out.resize(start);
    r.error = f.error;
    r.offset = f.at - start;
    return r;
  }
  r.value = out.size() - start;
  r.offset = out.size() - start;
  return r;
}

Result<std::size_t> encode_amf3_into(std::vector<std::uint8_t> &out, const Value &v,
                                     bool use_references) {
  return detail::encode_amf3_into(out, v, use_references, detail::kWireLimits);
}

Result<std::vector<std::uint8_t>> encode_amf3(const Value &v, bool use_references) {
  Result<std::vector<std::uint8_t>> r;
  std::vector<std::uint8_t> out;
  const auto n = encode_amf3_into(out, v, use_references);
  r.error = n.error;
  r.offset = n.offset;
  if (n.ok()) r.value = std::move(out);
  return r;
}

} // namespace amf
