// AMF3 decoding: bounds-checked, depth- and budget-limited, references as region replays.
#include "amf_detail.h"

#include <new>

namespace amf {
namespace detail {

namespace {
using Member = std::pair<std::string, Value>;
} // namespace

inline bool Amf3Reader::u29(std::uint32_t &n) {
  const std::uint8_t *p = c_.data + c_.pos;
  if (c_.left() >= 4) { // fast path: no per-byte bound check
    if (p[0] < 0x80) {
      n = p[0];
      c_.pos += 1;
    } else if (p[1] < 0x80) {
      n = std::uint32_t(p[0] & 0x7F) << 7 | p[1];
      c_.pos += 2;
    } else if (p[2] < 0x80) {
      n = std::uint32_t(p[0] & 0x7F) << 14 | std::uint32_t(p[1] & 0x7F) << 7 | p[2];
      c_.pos += 3;
    } else {
      n = std::uint32_t(p[0] & 0x7F) << 22 | std::uint32_t(p[1] & 0x7F) << 15 |
          std::uint32_t(p[2] & 0x7F) << 8 | p[3];
      c_.pos += 4;
    }
    return true;
  }
  n = 0;
  std::uint8_t b;
  for (int i = 0; i < 3; ++i) {
    if (!c_.u8(b)) return false;
    if (b < 0x80) {
      n = n << 7 | b;
      return true;
    }
    n = n << 7 | (b & 0x7F);
  }
  if (!c_.u8(b)) return false;
  n = n << 8 | b;
  return true;
}

inline bool Amf3Reader::text(std::string_view &out) {
  const std::size_t at = c_.pos;
  std::uint32_t h;
  if (!u29(h)) return false;
  if ((h & 1) == 0) {
    const std::uint32_t i = h >> 1;
    if (i >= t_.strings.size()) return c_.fail(Error::BadReference, at);
    out = t_.strings[i];
  } else {
    const std::size_t n = h >> 1;
    if (n > c_.limits->max_string_bytes) return c_.fail(Error::LengthTooLarge, at);
    if (!c_.utf8(n, out)) return false;
    if (n != 0 && replay_ == 0) { // "" never enters the table
      if (!c_.charge(kTableEntryCost<std::string_view>)) return false;
      t_.strings.push_back(out);
    }
  }
  return true;
}

bool Amf3Reader::value(Value &out, std::size_t depth) {
  const std::size_t at = c_.pos;
  std::uint8_t m;
  if (!c_.u8(m)) return false;
  switch (m) {
  case 0x00:
    fresh<Undefined>(out);
    return true;
  case 0x01:
    fresh<Null>(out);
    return true;
  case 0x02:
    fresh<bool>(out) = false;
    return true;
  case 0x03:
    fresh<bool>(out) = true;
    return true;
  case 0x04: {
    std::uint32_t n;
    if (!u29(n)) return false;
    // 29-bit two's complement.
    const std::int32_t i = (n & 0x10000000u) ? std::int32_t(n) - 0x20000000 : std::int32_t(n);
    fresh<std::int32_t>(out) = i;
    return true;
  }
  case 0x05: {
    double d;
    if (!c_.f64(d)) return false;
    fresh<double>(out) = d;
    return true;
  }
  case 0x06: {
    std::string_view s;
    if (!text(s) || !c_.charge(text_cost(s.size()))) return false;
    fresh<std::string>(out).assign(s);
    return true;
  }
  case 0x08:
  case 0x09:
  case 0x0A:
  case 0x0C:
    return complex(m, out, depth);
  case 0x07: // XML document
  case 0x0B: // XML
  case 0x0D: // vector<int>
  case 0x0E: // vector<uint>
  case 0x0F: // vector<double>
  case 0x10: // vector<object>
  case 0x11: // dictionary
    return c_.fail(Error::Unsupported, at);
  default:
    return c_.fail(Error::UnknownMarker, at);
  }
}

// Dates, arrays, objects and byte arrays: the values that share the object table.
bool Amf3Reader::complex(std::uint8_t marker, Value &out, std::size_t depth) {
  const std::size_t at = c_.pos;
  std::uint32_t h;
  if (!u29(h)) return false;
  if ((h & 1) == 0) return reference(h >> 1, out, depth, at);

  // The table slot is taken before the contents are read, as the format numbers them.
  std::size_t slot = t_.objects.size();
  if (replay_ == 0) {
    if (!c_.charge(kTableEntryCost<Amf3Tables::Entry>)) return false;
    t_.objects.push_back({at, 0, marker, false});
  }
  bool ok = false;
  switch (marker) {
  case 0x08: {
    double ms;
    ok = c_.f64(ms);
    if (ok) fresh<Date>(out).ms = ms;
    break;
  }
  case 0x09:
    ok = array(h, out, depth, at);
    break;
  case 0x0A:
    ok = object(h, out, depth, at);
    break;
  case 0x0C: {
    const std::size_t n = h >> 1;
    if (n > c_.limits->max_elements) return c_.fail(Error::LengthTooLarge, at);
    if (!c_.need(n) || !c_.charge(heap_block(n))) return false;
    auto &b = fresh<ByteArray>(out).bytes;
    b.assign(c_.data + c_.pos, c_.data + c_.pos + n);
    c_.pos += n;
    ok = true;
    break;
  }
  }
  if (ok && replay_ == 0) {
    t_.objects[slot].end = c_.pos;
    t_.objects[slot].done = true;
  }
  return ok;
}

// A reference is decoded again from the referenced value's own bytes, so the result
// is a copy (a tree shares no nodes); the copy is charged to the budget and deepens
// the tree like the original did. Unfinished entries (self references) are refused.
bool Amf3Reader::reference(std::uint32_t index, Value &out, std::size_t depth, std::size_t at) {
  if (index >= t_.objects.size() || !t_.objects[index].done)
    return c_.fail(Error::BadReference, at);
  const Amf3Tables::Entry e = t_.objects[index];
  const std::size_t pos = c_.pos, end = c_.end;
  c_.pos = e.start;
  c_.end = e.end;
  ++replay_;
  const bool ok = complex(e.marker, out, depth);
  --replay_;
  c_.pos = pos;
  c_.end = end;
  if (!ok) c_.error_at = at; // report the reference, not the replayed bytes
  return ok;
}

bool Amf3Reader::array(std::uint32_t h, Value &out, std::size_t depth, std::size_t at) {
  const Limits &l = *c_.limits;
  if (depth >= l.max_depth) return c_.fail(Error::DepthExceeded, at);
  const std::size_t n = h >> 1;
  // Every element takes at least one byte: a count above the bytes left is refused
  // before anything is allocated for it.
  if (n > l.max_elements || n > c_.left()) return c_.fail(Error::LengthTooLarge, at);
  if (!c_.charge(heap_block(sizeof(Array)))) return false;
  Array &a = fresh<Array>(out);
  if (!members(a.associative, depth)) return false;
  if (n > c_.left()) return c_.fail(Error::LengthTooLarge, at);
  if (!c_.charge(block_of<Value>(n))) return false;
  a.dense.resize(n); // exactly n: the capacity of an empty vector after resize
  for (auto &e : a.dense)
    if (!value(e, depth + 1)) return false;
  return true;
}

bool Amf3Reader::object(std::uint32_t h, Value &out, std::size_t depth, std::size_t at) {
  const Limits &l = *c_.limits;
  if (depth >= l.max_depth) return c_.fail(Error::DepthExceeded, at);
  std::string_view class_name;
  std::size_t first, count;
  bool dynamic;
  bool temporary_names = false; // inline traits met again during a replay
  if ((h & 2) == 0) {
    const std::size_t ti = h >> 2;
    if (ti >= t_.traits.size()) return c_.fail(Error::BadReference, at);
    const auto &tr = t_.traits[ti];
    class_name = tr.class_name;
    first = tr.first_name;
    count = tr.count;
    dynamic = tr.dynamic;
  } else {
    if (h & 4) return c_.fail(Error::Unsupported, at); // externalizable
    dynamic = (h & 8) != 0;
    count = h >> 4;
    if (count > l.max_elements || count > c_.left()) return c_.fail(Error::LengthTooLarge, at);
    if (!text(class_name)) return false;
    first = t_.names.size();
    for (std::size_t i = 0; i < count; ++i) {
      std::string_view name;
      if (!text(name) || !c_.charge(kTableEntryCost<std::string_view>)) return false;
      t_.names.push_back(name);
    }
    if (replay_ == 0) {
      if (!c_.charge(kTableEntryCost<Amf3Tables::Trait>)) return false;
      t_.traits.push_back({class_name, first, count, dynamic});
    } else {
      temporary_names = true;
    }
  }

  // One value byte at least for each sealed member (traits may be referenced).
  if (count > c_.left()) return c_.fail(Error::LengthTooLarge, at);
  if (!c_.charge(heap_block(sizeof(Object)) + text_cost(class_name.size()) +
                 block_of<Member>(count)))
    return false;
  Object &o = fresh<Object>(out);
  o.class_name = class_name;
  o.dynamic = dynamic;
  o.sealed.reserve(count); // exactly count
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view name = t_.names[first + i]; // names may grow below: index anew
    if (!c_.charge(text_cost(name.size()))) return false;
    o.sealed.emplace_back(std::piecewise_construct, std::forward_as_tuple(name),
                          std::forward_as_tuple());
    if (!value(o.sealed.back().second, depth + 1)) return false;
  }
  if (temporary_names) t_.names.resize(first);
  if (!dynamic) return true;
  return members(o.dynamic_members, depth);
}

bool Amf3Reader::members(std::vector<Member> &into, std::size_t depth) {
  // Decoded in place: nested values only touch their own vectors, so `into` stays put
  // while a value decodes.
  for (;;) {
    const std::size_t key_at = c_.pos;
    std::string_view key;
    if (!text(key)) return false;
    if (key.empty()) return true;
    if (into.size() >= c_.limits->max_elements) return c_.fail(Error::LengthTooLarge, key_at);
    if (into.size() == into.capacity()) {
      // The count is known only at the empty key, so the list doubles; while it moves,
      // the old and the new block are both live.
      const std::size_t old = into.capacity(), grown = old == 0 ? 8 : old * 2;
      if (!c_.charge(block_of<Member>(grown))) return false;
      into.reserve(grown);
      c_.refund(block_of<Member>(old));
    }
    if (!c_.charge(text_cost(key.size()))) return false;
    into.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                      std::forward_as_tuple());
    if (!value(into.back().second, depth + 1)) return false;
  }
}

namespace {
struct TablesPool {
  Amf3Tables tables;
  bool busy = false;
};
constexpr std::size_t kKeepEntries = 4096;

template <class V> void trim(V &v) {
  if (v.capacity() > kKeepEntries) V().swap(v);
  v.clear();
}
} // namespace

TablesLease::TablesLease() {
  static thread_local TablesPool pool;
  owned_ = pool.busy;
  t_ = owned_ ? new Amf3Tables : &pool.tables;
  pool.busy = true;
  if (!owned_) pool_busy_ = &pool.busy;
}

TablesLease::~TablesLease() {
  if (owned_) {
    delete t_;
    return;
  }
  trim(t_->strings);
  trim(t_->traits);
  trim(t_->names);
  trim(t_->objects);
  *pool_busy_ = false;
}

} // namespace detail

namespace {
Result<Value> decode(const std::uint8_t *data, std::size_t size, const Limits &limits, bool whole) {
  Result<Value> r;
  detail::Cursor c = detail::make_cursor(data, size, limits);
  detail::TablesLease tables;
  detail::Amf3Reader reader(c, *tables);
  Value v;
  bool ok;
  try {
    ok = reader.value(v, 0);
  } catch (const std::bad_alloc &) {
    ok = c.fail(Error::LengthTooLarge);
  }
  if (ok && whole && c.pos != size) ok = c.fail(Error::TrailingBytes);
  if (!ok) {
    r.error = c.error;
    r.offset = c.error_at;
    return r;
  }
  r.value = std::move(v);
  r.offset = c.pos;
  return r;
}
} // namespace

Result<Value> decode_amf3(const std::uint8_t *data, std::size_t size, const Limits &limits) {
  return decode(data, size, limits, true);
}

Result<Value> decode_amf3_prefix(const std::uint8_t *data, std::size_t size, const Limits &limits) {
  return decode(data, size, limits, false);
}

} // namespace amf
