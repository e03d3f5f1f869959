// Canonical texts and request hashes that both ends of the gateway compute.
#pragma once

#include "catalogue.h"

#include "net/amf/amf_value.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cvn::protocol {

// Lower-case hex SHA-256 of the UTF-8 bytes of constant + canonical + constant.
std::string generate_hash(std::string_view signing_constant, std::string_view canonical);

// Lower-case hex SHA-256 of raw bytes (used by benchmarks as the baseline).
std::string sha256_hex(std::string_view bytes);

// "key:value" for each own argument (values already in their text form), then
// "device_id:" + id and "app_type:" + the operation's client type, run together.
// Never stripped: for an operation with stripped_signature, pass the result through
// strip_qa_text before hashing. Throws std::invalid_argument unless there is exactly
// one value per own key.
std::string canonical_text(const Operation &op, const std::vector<std::string> &values,
                           std::string_view device_id);

// Removes white space, the two-character sequences backslash-r and backslash-n, and
// the characters " ' [ ] { } : / ? - from a save_qa_data canonical text, scanning
// left to right (a backslash pairs only with the byte right after it). White space
// is space, tab, line feed, carriage return and form feed.
std::string strip_qa_text(std::string_view text);

// Compact JSON: no white space between tokens. Strings escape '"' and '\\', use
// \b \f \n \r \t, and write other bytes 0x00..0x1F as \u00xx (lower-case hex); every
// other byte, DEL and non-ASCII included, stands as it is. Non-finite numbers are null.
std::string json_string(std::string_view utf8);
std::string json_number_array(const std::vector<double> &numbers);
std::string json_string_array(const std::vector<std::string> &texts);

// The text form of a number in a canonical text: the shortest digits that read back
// to the same double, in plain decimal notation for magnitudes from 1e-7 up to but
// not including 1e21 ("0.0001", "42", "123456789012345680000"), otherwise with an
// exponent as a script runtime writes it ("9.99e-8", "1e+21", "5e-324"). NaN and
// the infinities give "NaN", "Infinity" and "-Infinity"; -0 gives "0".
std::string number_text(double d);

// The text form of an argument as it stands in a canonical text: texts as they are,
// numbers by number_text, true/false, "" for null and undefined, arrays and objects
// as compact JSON (arrays of the dense part only; objects as {"name":value,...} with
// sealed then dynamic members; dates as their milliseconds; byte arrays as [n,...]).
std::string value_text(const amf::Value &v);

// canonical_text over the argument values themselves; for save_qa_data the result
// is already stripped. `values` holds the operation's own arguments only. Throws
// std::invalid_argument unless there is exactly one value per own key.
std::string canonical_text_of(const Operation &op, std::span<const amf::Value> values,
                              std::string_view device_id);
inline std::string canonical_text_of(const Operation &op, const std::vector<amf::Value> &values,
                                     std::string_view device_id) {
  return canonical_text_of(op, std::span<const amf::Value>(values), device_id);
}

// generate_hash over canonical_text_of: the hash a request of `op` carries. The
// fastest way to sign or check a call; safe to call from several threads at once.
std::string request_hash(std::string_view signing_constant, const Operation &op,
                         std::span<const amf::Value> values, std::string_view device_id);
inline std::string request_hash(std::string_view signing_constant, const Operation &op,
                                const std::vector<amf::Value> &values, std::string_view device_id) {
  return request_hash(signing_constant, op, std::span<const amf::Value>(values), device_id);
}

// Constant-time comparison of two hashes (false on any length mismatch).
bool hashes_equal(std::string_view a, std::string_view b);

} // namespace cvn::protocol
