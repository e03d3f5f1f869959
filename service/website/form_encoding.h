// Reading application/x-www-form-urlencoded text (form bodies and query strings) strictly.
#pragma once

#include "service/website/web_message.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cvn::service {

// Past this many fields a form is refused: no page of the website asks for more.
inline constexpr std::size_t kMaxFormFields = 64;

// The fields of `text`: pairs "name=value" joined by "&", "+" a space, "%XX" one byte.
// Empty pairs ("a=1&&b=2", a trailing "&") are skipped and a pair without "=" has an
// empty value. Nothing (the whole text refused) for an escape that is not "%" and two hex
// digits, an empty name, a name sent twice, more than kMaxFormFields fields, decoded
// bytes that are not UTF-8, and control characters other than tab, CR and LF.
// Query strings are read the same way: a browser encodes a GET form's fields so.
std::optional<FormFields> decode_form(std::string_view text);

// The "name=value" pairs of `text`, joined by "&", each name and value read by `decode`.
// Empty pairs are skipped and a pair without "=" has an empty value. Nothing (the whole
// text refused) when `decode` refuses a part, for an empty name, a name sent twice, or more
// than `max_fields` pairs. decode_form and the image scripts' query share it.
std::optional<FormFields>
split_fields(std::string_view text, std::size_t max_fields,
             const std::function<std::optional<std::string>(std::string_view)> &decode);

// The value of one hexadecimal digit, either case; -1 for any other character.
int hex_value(char c);

// True for valid UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool is_utf8(std::string_view text);

} // namespace cvn::service
