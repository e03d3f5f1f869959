// Reading the query string of an image script. The app encodes each value its own way, not
// as a browser encodes a form: "+" and the characters "@*_-./" stand for themselves, "%XX"
// is the character U+00XX (not a UTF-8 byte), and "%uXXXX" a UTF-16 code unit.
#pragma once

#include "service/website/web_message.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace cvn::service {

// An image request sends nine fields; past this many the query is refused.
inline constexpr std::size_t kMaxImageQueryFields = 32;

// The fields of `query` ("name=value" pairs joined by "&"; empty pairs skipped, a pair without
// "=" has an empty value), each name and value decoded by the rule above into UTF-8. A
// surrogate pair written as two "%u" escapes is one character. Nothing (the whole query
// refused) for "%" not followed by two hex digits or by "u" and four, a lone surrogate, a
// character that decodes to U+0000, a raw byte that is not printable ASCII, an empty or
// repeated name, or more than kMaxImageQueryFields fields.
std::optional<FormFields> decode_image_query(std::string_view query);

} // namespace cvn::service
