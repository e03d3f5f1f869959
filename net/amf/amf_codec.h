// AMF3 value codec and the AMF0 remoting envelope (packet) codec.
#pragma once

#include "amf_value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace amf {

// One error value per failure; decoding and encoding never throw it, they return it.
enum class Error {
  None = 0,
  Truncated,      // fewer bytes left than the next read needs
  DepthExceeded,  // nesting deeper than Limits::max_depth
  LengthTooLarge, // a length or count above its cap, a count above the bytes left,
                  // or the decoded tree above the decode budget (Limits::budget_*);
                  // encoding: a length or count the wire format cannot carry
  BadReference,   // a reference index outside its table, or to an unfinished value
  InvalidUtf8,    // a string that is not well-formed UTF-8
  UnknownMarker,  // a marker byte outside AMF0/AMF3
  Unsupported,    // XML, externalizable objects, vectors, dictionaries, AMF0 types we refuse
  TrailingBytes,  // bytes left after a complete packet, value, or body of known length
  BadVersion,     // envelope version other than 0 or 3
};

const char *error_text(Error e);

// Where the envelope decoder keeps a set of AMF3 reference tables (strings, traits,
// objects). The encoder's requests read the same either way (see README.md).
enum class TableScope {
  Body,   // one set per header value and per message body, across its 0x11 switches
  Switch, // a fresh set at every 0x11 switch
};

struct Limits {
  std::size_t max_depth = 64; // nested arrays/objects
  std::size_t max_string_bytes = 16u << 20;
  std::size_t max_elements = 1u << 20; // array items, object members, byte array length caps too
  std::size_t max_headers = 64;
  std::size_t max_messages = 64;
  // Decode budget: the heap bytes the decoded tree and the decoder's reference tables
  // may hold at once (each value slot, array and object, member list and its growth,
  // text and byte payload, counting every copy a reference makes; README.md,
  // "Budget"): budget_base plus budget_per_input_byte per input byte. Going over it
  // fails with LengthTooLarge before the block is allocated. The defaults suit the
  // app's replies; a server decoding requests sets one fixed total.
  std::size_t budget_base = 32u << 20;
  std::size_t budget_per_input_byte = 0;
  TableScope table_scope = TableScope::Body; // envelope decoding only
};

template <class T> struct Result {
  std::optional<T> value;
  Error error = Error::None;
  // Decoding: the input offset where decoding stopped (the error position on failure).
  // Encoding: the size of the output, or on failure the output offset where the length
  // or count that cannot be written would have gone.
  std::size_t offset = 0;
  bool ok() const { return error == Error::None; }
};

// --- AMF3 values on their own (no marker-0x11 prefix) ---

// Encodes with reference tables local to this call. When `use_references` is false
// no string, object or trait reference is written (every value inline). A string, byte
// array or dense part longer than 2^28-1, or more than 2^25-1 sealed members, is
// LengthTooLarge; nothing is ever cut.
[[nodiscard]] Result<std::vector<std::uint8_t>> encode_amf3(const Value &v,
                                                            bool use_references = true);
// Appends to out; the value is the number of bytes appended. On failure out is left as
// it was and `offset` counts from its old end.
[[nodiscard]] Result<std::size_t> encode_amf3_into(std::vector<std::uint8_t> &out, const Value &v,
                                                   bool use_references = true);
// Decodes exactly one value: bytes after it are TrailingBytes.
Result<Value> decode_amf3(const std::uint8_t *data, std::size_t size, const Limits &limits = {});
inline Result<Value> decode_amf3(const std::vector<std::uint8_t> &b, const Limits &l = {}) {
  return decode_amf3(b.data(), b.size(), l);
}
// Decodes the first value and leaves any further bytes; `offset` is where it ended.
Result<Value> decode_amf3_prefix(const std::uint8_t *data, std::size_t size,
                                 const Limits &limits = {});

// --- AMF0 remoting envelope ---

struct Header {
  std::string name;
  bool must_understand = false;
  Value value;
};

// How a message body sits on the wire.
enum class BodyForm {
  Amf3Value,     // marker 0x11 then one AMF3 value (replies)
  ArgumentArray, // AMF0 strict array, each element 0x11 + an AMF3 value (requests)
};

struct Message {
  std::string target_uri;   // "corvane.get_eula" in a request, "/1/onResult" in a reply
  std::string response_uri; // "/1" in a request, "" (written "null") in a reply
  BodyForm form = BodyForm::Amf3Value;
  Value body; // for ArgumentArray: an Array whose dense part holds the arguments
};

struct Packet {
  std::uint16_t version = 3;
  std::vector<Header> headers;
  std::vector<Message> messages;
};

// `write_body_lengths` false writes the
// unknown length (0xFFFFFFFF). Requests never emit AMF3 references (see README).
// Header values and ArgumentArray bodies are written without any AMF3 reference;
// an Amf3Value body uses string and trait references within itself. Besides the AMF3
// limits, a header name or URI over 65535 bytes, more than 65535 headers or messages,
// or a body of 0xFFFFFFFF bytes or more when lengths are written is LengthTooLarge.
[[nodiscard]] Result<std::vector<std::uint8_t>> encode_packet(const Packet &p,
                                                              bool write_body_lengths = true);
Result<Packet> decode_packet(const std::uint8_t *data, std::size_t size, const Limits &limits = {});

inline Result<Packet> decode_packet(const std::vector<std::uint8_t> &b, const Limits &l = {}) {
  return decode_packet(b.data(), b.size(), l);
}

} // namespace amf
