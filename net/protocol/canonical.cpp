// Canonical texts of calls, the save_qa_data strip rule, and request_hash.
#include "net/protocol/digest.h"
#include "net/protocol/signing.h"
#include "net/protocol/text_form.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace cvn::protocol {

namespace {

constexpr std::string_view kDeviceKey = "device_id:";
constexpr std::string_view kAppTypeKey = "app_type:";

// 0 for the bytes that strip_qa_text drops wherever they stand, 1 for those it keeps.
constexpr auto kKept = [] {
  std::array<std::uint8_t, 256> t{};
  t.fill(1);
  for (unsigned char c : std::string_view(" \t\n\r\f\"'[]{}:/?-"))
    t[c] = 0;
  return t;
}();

void check_arity(const Operation &op, std::size_t n) {
  if (n != op.keys.size())
    throw std::invalid_argument(std::string(op.name) + " takes " + std::to_string(op.keys.size()) +
                                " arguments, got " + std::to_string(n));
}

std::size_t tail_size(const Operation &op, std::string_view device_id) {
  return kDeviceKey.size() + device_id.size() + kAppTypeKey.size() + op.client_type.size();
}

void put_tail(detail::Cursor &c, const Operation &op, std::string_view device_id) {
  c.put(kDeviceKey);
  c.put(device_id);
  c.put(kAppTypeKey);
  c.put(op.client_type);
}

// Writes the text form of a value, if it is a scalar, at w (room for its string or
// for detail::kMaxNumberText bytes) and returns the end; nullptr for arrays, objects
// and byte arrays, whose JSON text has no bound known in advance.
char *put_scalar(char *w, const amf::Value &v) {
  if (const auto *i = v.get<std::int32_t>()) return std::to_chars(w, w + 16, *i).ptr;
  if (const auto *d = v.get<double>()) return detail::put_number(w, *d);
  if (const auto *b = v.get<bool>()) return detail::put_bytes(w, *b ? "true" : "false");
  if (const auto *date = v.get<amf::Date>()) return detail::put_number(w, date->ms);
  if (v.is_null_or_undefined()) return w;
  return nullptr;
}

void write_canonical(detail::TextOut &out, const Operation &op,
                     const std::vector<std::string> &values, std::string_view device_id) {
  check_arity(op, values.size());
  detail::Cursor c(out);
  for (std::size_t i = 0; i < values.size(); ++i) {
    c.put(op.keys[i]);
    c.put(':');
    c.put(values[i]);
  }
  put_tail(c, op, device_id);
  c.done();
}

// As above over argument values; an operation that signs a stripped text has it written
// stripped in the first place.
void write_canonical(detail::TextOut &out, const Operation &op, std::span<const amf::Value> values,
                     std::string_view device_id) {
  check_arity(op, values.size());
  if (op.stripped_signature) return detail::write_stripped_canonical(out, op, values, device_id);
  detail::Cursor c(out);
  for (std::size_t i = 0; i < values.size(); ++i) {
    c.put(op.keys[i]);
    c.put(':');
    const amf::Value &v = values[i];
    if (const auto *s = v.get<std::string>()) {
      c.put(*s);
    } else if (char *end = put_scalar(c.room(detail::kMaxNumberText), v)) {
      c.set(end);
    } else {
      c.through([&v](detail::TextOut &o) { detail::append_value_text(o, v); });
    }
  }
  put_tail(c, op, device_id);
  c.done();
}

// Sizes a fresh buffer from the strings among the values, so that growing is rare.
template <class Values>
std::size_t expected_size(const Operation &op, const Values &values, std::string_view device_id) {
  std::size_t size = tail_size(op, device_id);
  for (std::size_t i = 0; i < values.size() && i < op.keys.size(); ++i) {
    const std::string *s;
    if constexpr (std::is_same_v<typename Values::value_type, std::string>)
      s = &values[i];
    else
      s = values[i].template get<std::string>();
    size += op.keys[i].size() + 1 + (s ? s->size() : detail::kMaxNumberText);
  }
  return size;
}

// The canonical text, written into one string sized up front (finish() trims what numbers
// left over).
template <class Values>
std::string canonical_into_new_string(const Operation &op, const Values &values,
                                      std::string_view device_id) {
  std::string text(expected_size(op, values, device_id), '\0');
  detail::TextOut out(text, 0);
  write_canonical(out, op, values, device_id);
  out.finish();
  return text;
}

} // namespace

char *detail::strip_qa_into(char *dst, std::string_view src) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const char *p = src.data();
  const char *const end = p + src.size();
  while (p < end) {
    // Eight bytes with no backslash among them: each byte is written and kept or not
    // by the table alone. Always write, advance only past kept bytes: which bytes go
    // depends on the user's text, so a branch here would mispredict often. In place
    // the write position never passes the read position, and the word is read first.
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      const std::uint64_t backslash = word ^ (kOnes * '\\');
      if (((backslash - kOnes) & ~backslash & kHigh) != 0) break;
        // Bytes come out of the word, not from memory: a load from p would wait on the
        // store before it, which may land on the same bytes.
#pragma GCC unroll 8
      for (int i = 0; i < 8; ++i) {
        const int shift = std::endian::native == std::endian::little ? 8 * i : 56 - 8 * i;
        const auto c = static_cast<unsigned char>(word >> shift);
        *dst = static_cast<char>(c);
        dst += kKept[c];
      }
      p += 8;
    }
    if (p == end) break;
    const char c = *p++;
    // A backslash pairs only with the byte right after it: in "\\n" (an escaped
    // backslash, then n) the first backslash stays and the second one goes with the n.
    if (c == '\\' && p < end && (*p == 'r' || *p == 'n')) {
      ++p;
      continue;
    }
    *dst = c;
    dst += kKept[static_cast<unsigned char>(c)];
  }
  return dst;
}

std::string strip_qa_text(std::string_view text) {
  std::string out(text.size(), '\0');
  out.resize(static_cast<std::size_t>(detail::strip_qa_into(out.data(), text) - out.data()));
  return out;
}

std::string canonical_text(const Operation &op, const std::vector<std::string> &values,
                           std::string_view device_id) {
  return canonical_into_new_string(op, values, device_id);
}

std::string canonical_text_of(const Operation &op, std::span<const amf::Value> values,
                              std::string_view device_id) {
  return canonical_into_new_string(op, values, device_id);
}

std::string request_hash(std::string_view signing_constant, const Operation &op,
                         std::span<const amf::Value> values, std::string_view device_id) {
  // The signed text is written once into a buffer kept per thread and hashed in one
  // update, saving the allocation and the two extra digest updates that
  // canonical_text_of + generate_hash take (about a third of the cost of building
  // the text). A buffer grown by an unusually large call is not kept.
  constexpr std::size_t kKeep = 64 * 1024;
  thread_local std::string buf;
  detail::TextOut out(buf, 0);
  out.put(signing_constant);
  write_canonical(out, op, values, device_id);
  out.put(signing_constant);
  std::string hash = detail::sha256_hex_of({std::string_view(out.data(), out.size())});
  if (buf.size() > kKeep) std::string().swap(buf);
  return hash;
}

} // namespace cvn::protocol
