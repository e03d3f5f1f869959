// The AMF0 remoting envelope: headers and messages around AMF3 bodies.
#include "amf_detail.h"

#include <algorithm>
#include <new>

namespace amf {

namespace {

// A body with this length has no stated end: the reader stops where the decoded value stops, and
// the next item starts there.
constexpr std::uint32_t kUnknownLength = 0xFFFFFFFF;

// Reads the envelope and the AMF0 values a peer may put in headers and bodies.
class EnvelopeReader {
public:
  explicit EnvelopeReader(detail::Cursor &c) : c_(c) {}

  // Fills p in wire order and stops at the first failure, whose code and offset stay in the
  // cursor. p may then be partly filled; decode_packet drops it.
  bool packet(Packet &p) {
    const std::size_t at = c_.pos;
    if (!c_.u16(p.version)) return false;
    if (p.version != 0 && p.version != 3) return c_.fail(Error::BadVersion, at);

    std::uint16_t n;
    std::size_t count_at = c_.pos;
    if (!c_.u16(n)) return false;
    // A header takes more than one byte, so a count above the bytes left cannot be met. Refusing
    // it here, before the resize, keeps a few input bytes from causing a large allocation: 65535
    // headers with 10 bytes left fail at the offset of the count.
    if (n > c_.limits->max_headers || n > c_.left())
      return c_.fail(Error::LengthTooLarge, count_at);
    if (!c_.charge(detail::block_of<Header>(n))) return false;
    p.headers.resize(n);
    for (Header &h : p.headers) {
      std::uint8_t must;
      if (!text16(h.name) || !c_.u8(must) || !body(h.value)) return false;
      h.must_understand = must != 0;
    }

    count_at = c_.pos;
    if (!c_.u16(n)) return false;
    if (n > c_.limits->max_messages || n > c_.left())
      return c_.fail(Error::LengthTooLarge, count_at);
    if (!c_.charge(detail::block_of<Message>(n))) return false;
    p.messages.resize(n);
    for (Message &m : p.messages) {
      if (!text16(m.target_uri) || !text16(m.response_uri)) return false;
      // Undoes what EnvelopeWriter does with an empty response URI, so a literal "null" and an
      // empty URI both read as empty.
      if (m.response_uri == "null") m.response_uri.clear();
      // Looks past the u32 length at the marker behind it without moving the cursor. With four
      // bytes or fewer left there is no marker to look at; the form is then Amf3Value and body()
      // fails with Truncated.
      const bool args = c_.left() > 4 && c_.data[c_.pos + 4] == 0x0A;
      m.form = args ? BodyForm::ArgumentArray : BodyForm::Amf3Value;
      if (!body(m.body)) return false;
    }
    if (c_.pos != c_.end) return c_.fail(Error::TrailingBytes);
    return true;
  }

private:
  bool text16(std::string &out) {
    std::uint16_t n;
    std::string_view s;
    // The view points into the input, so nothing is allocated until the bytes are checked and
    // charged to the budget.
    if (!c_.u16(n) || !c_.utf8(n, s) || !c_.charge(detail::text_cost(n))) return false;
    out.assign(s);
    return true;
  }

  // A header value or message body: u32 length (or unknown), then one AMF0 value that
  // must fill a known length exactly.
  bool body(Value &out) {
    const std::size_t at = c_.pos;
    std::uint32_t len;
    if (!c_.u32(len)) return false;
    tables_->clear(); // each header value and body starts with fresh AMF3 tables
    if (len == kUnknownLength) return amf0(out, 0);
    // Reported at the length field, not behind it, since the length is what does not fit.
    if (len > c_.left()) return c_.fail(Error::Truncated, at);
    const std::size_t end = c_.end;
    // Reads inside the value now stop at the body's end and cannot run into the next message. With
    // a length of 5 and a value of 3 bytes, the 2 left over fail as TrailingBytes.
    c_.end = c_.pos + len;
    bool ok = amf0(out, 0);
    if (ok && c_.pos != c_.end) ok = c_.fail(Error::TrailingBytes);
    // Restored on failure as well; without this the next header or message would see no bytes
    // left.
    c_.end = end;
    return ok;
  }

  // Decodes one marker and its value into out. `depth` counts the strict arrays around out and is
  // handed on to the AMF3 reader, so nesting adds up across both formats.
  bool amf0(Value &out, std::size_t depth) {
    const std::size_t at = c_.pos;
    std::uint8_t m;
    if (!c_.u8(m)) return false;
    switch (m) {
    case 0x00: { // number
      double d;
      if (!c_.f64(d)) return false;
      out.v.emplace<double>(d);
      return true;
    }
    case 0x01: { // boolean
      std::uint8_t b;
      if (!c_.u8(b)) return false;
      out.v.emplace<bool>(b != 0);
      return true;
    }
    case 0x02:   // string
    case 0x0C: { // long string
      std::uint32_t n;
      const std::size_t len_at = c_.pos;
      if (m == 0x02) {
        std::uint16_t n16;
        if (!c_.u16(n16)) return false;
        n = n16;
      } else if (!c_.u32(n)) {
        return false;
      }
      // Tested before the bytes are read, so a string over the limit is reported at its length
      // even when the input is also too short.
      if (n > c_.limits->max_string_bytes) return c_.fail(Error::LengthTooLarge, len_at);
      std::string_view s;
      if (!c_.utf8(n, s) || !c_.charge(detail::text_cost(n))) return false;
      out.v.emplace<std::string>(s);
      return true;
    }
    case 0x05:
      out.v.emplace<Null>();
      return true;
    case 0x06:
      out.v.emplace<Undefined>();
      return true;
    case 0x0A: { // strict array
      // With max_depth 1, an array at depth 0 passes and an array inside it fails at its own
      // marker. This also bounds the recursion below.
      if (depth >= c_.limits->max_depth) return c_.fail(Error::DepthExceeded, at);
      std::uint32_t n;
      if (!c_.u32(n)) return false;
      // An element takes at least its marker byte, so more elements than bytes left cannot be
      // there.
      if (n > c_.limits->max_elements || n > c_.left())
        return c_.fail(Error::LengthTooLarge, at + 1);
      // Covers both allocations that follow, the boxed Array and its n slots, before either is
      // made.
      if (!c_.charge(detail::heap_block(sizeof(Array)) + detail::block_of<Value>(n))) return false;
      auto &dense = detail::fresh<Array>(out).dense;
      dense.resize(n);
      for (Value &e : dense)
        if (!amf0(e, depth + 1)) return false;
      return true;
    }
    case 0x11: { // switch to AMF3
      // With the Switch scope each 0x11 marker starts with empty tables. Otherwise the tables last
      // for the whole body, and a later argument can refer to strings, traits or objects of an
      // earlier one.
      if (c_.limits->table_scope == TableScope::Switch) tables_->clear();
      detail::Amf3Reader r(c_, *tables_);
      return r.value(out, depth);
    }
    case 0x03: // object
    case 0x04: // movieclip
    case 0x07: // reference
    case 0x08: // ECMA array
    case 0x09: // object end
    case 0x0B: // date
    case 0x0D: // unsupported
    case 0x0E: // recordset
    case 0x0F: // XML document
    case 0x10: // typed object
      // Known AMF0 markers get their own error, so a caller can tell them from bytes that are no
      // marker at all.
      return c_.fail(Error::Unsupported, at);
    default:
      return c_.fail(Error::UnknownMarker, at);
    }
  }

  detail::Cursor &c_;
  detail::TablesLease tables_;
};

// Appends v big-endian and keeps only its low 16 bits, so sizes go through check() first: 65536
// would be written as 0.
void put16(std::vector<std::uint8_t> &out, std::size_t v) {
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}

// Overwrites four bytes that must already be in out; it does not grow the vector.
void put32_at(std::vector<std::uint8_t> &out, std::size_t at, std::uint32_t v) {
  out[at] = std::uint8_t(v >> 24);
  out[at + 1] = std::uint8_t(v >> 16);
  out[at + 2] = std::uint8_t(v >> 8);
  out[at + 3] = std::uint8_t(v);
}

// Refuses a length or count above `max`, which would be written at the end of out.
void check(const std::vector<std::uint8_t> &out, std::size_t n, std::size_t max) {
  if (n > max) throw detail::EncodeFailure{Error::LengthTooLarge, out.size()};
}

// Writes the envelope around AMF3 bodies; throws detail::EncodeFailure.
class EnvelopeWriter {
public:
  EnvelopeWriter(std::vector<std::uint8_t> &out, bool lengths, const detail::WireLimits &limits)
      : out_(out), lengths_(lengths), limits_(limits) {}

  void packet(const Packet &p) {
    put16(out_, p.version);
    check(out_, p.headers.size(), limits_.envelope_count);
    put16(out_, p.headers.size());
    for (const Header &h : p.headers) {
      text16(h.name);
      out_.push_back(h.must_understand ? 1 : 0);
      with_length([&] {
        out_.push_back(0x11);
        detail::write_amf3(out_, h.value, false, limits_);
      });
    }
    check(out_, p.messages.size(), limits_.envelope_count);
    put16(out_, p.messages.size());
    for (const Message &m : p.messages)
      message(m);
  }

private:
  void message(const Message &m) {
    text16(m.target_uri);
    text16(m.response_uri.empty() ? std::string("null") : m.response_uri);
    with_length([&] {
      if (m.form == BodyForm::Amf3Value) {
        out_.push_back(0x11);
        detail::write_amf3(out_, m.body, true, limits_);
        // Leaves only the lambda; with_length still patches the length afterwards.
        return;
      }
      // Arguments: an Array's dense part, nothing for undefined, else the one value.
      const Array *a = m.body.get<Array>();
      // A single value is treated as an array of one, so both cases share the loop below. For an
      // Undefined body n is 0 and the pointer is not read.
      const Value *args = a ? a->dense.data() : &m.body;
      const std::size_t n = a ? a->dense.size() : (m.body.is<Undefined>() ? 0 : 1);
      out_.push_back(0x0A);
      // Comes after the marker is written, so that the failure offset is that of the count.
      check(out_, n, limits_.argument_count);
      out_.insert(out_.end(), 4, 0);
      put32_at(out_, out_.size() - 4, std::uint32_t(n));
      for (std::size_t k = 0; k < n; ++k) {
        out_.push_back(0x11);
        detail::write_amf3(out_, args[k], false, limits_);
      }
    });
  }

  void text16(const std::string &s) {
    check(out_, s.size(), limits_.envelope_string);
    put16(out_, s.size());
    out_.insert(out_.end(), s.begin(), s.end());
  }

  // Writes u32 length (or unknown) then what `write` appends, patching the length after.
  template <class F> void with_length(F write) {
    // An offset, not a pointer or iterator, because write() grows the vector and may move its
    // storage.
    const std::size_t at = out_.size();
    // The placeholder equals kUnknownLength, so it is already the right value when lengths are not
    // written.
    out_.insert(out_.end(), 4, 0xFF);
    write();
    if (!lengths_) return;
    // The four length bytes do not count: a field at 10 and an output that ends at 20 give 6.
    const std::size_t len = out_.size() - at - 4;
    // The default limit is one below kUnknownLength, so a real length cannot be read back as an
    // unknown one.
    if (len > limits_.body_length) throw detail::EncodeFailure{Error::LengthTooLarge, at};
    put32_at(out_, at, std::uint32_t(len));
  }

  std::vector<std::uint8_t> &out_;
  bool lengths_;
  const detail::WireLimits &limits_;
};

} // namespace

Result<std::vector<std::uint8_t>> detail::encode_packet(const Packet &p, bool write_body_lengths,
                                                        const WireLimits &limits) {
  Result<std::vector<std::uint8_t>> r;
  std::vector<std::uint8_t> out;
  out.reserve(256);
  try {
    EnvelopeWriter(out, write_body_lengths, limits).packet(p);
  } catch (const EncodeFailure &f) {
    // The partial output stays in the local vector and is dropped; the caller gets just the error
    // and its offset.
    r.error = f.error;
    r.offset = f.at;
    return r;
  }
  // Must come before the move, which takes the bytes out of the vector.
  r.offset = out.size();
  r.value = std::move(out);
  return r;
}

Result<std::vector<std::uint8_t>> encode_packet(const Packet &p, bool write_body_lengths) {
  return detail::encode_packet(p, write_body_lengths, detail::kWireLimits);
}

Result<Packet> decode_packet(const std::uint8_t *data, std::size_t size, const Limits &limits) {
  Result<Packet> r;
  detail::Cursor c = detail::make_cursor(data, size, limits);
  Packet p;
  bool ok;
  try {
    ok = EnvelopeReader(c).packet(p);
  } catch (const std::bad_alloc &) {
    // A failed allocation is reported like an exceeded limit, at the place the cursor had reached.
    ok = c.fail(Error::LengthTooLarge);
  }
  if (!ok) {
    r.error = c.error;
    r.offset = c.error_at;
    return r;
  }
  r.value = std::move(p);
  r.offset = c.pos;
  return r;
}

} // namespace amf
