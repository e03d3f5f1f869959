#include "service/images/image_query.h"

#include "service/website/form_encoding.h"

#include <string>
#include <utility>
#include <vector>

namespace cvn::service {
namespace {

// The value of `digits` hex digits at text[at], or -1 when they are not all there.
long hex_at(std::string_view text, std::size_t at, std::size_t digits) {
  if (text.size() < at || text.size() - at < digits) return -1;
  long value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const int v = hex_value(text[at + i]);
    if (v < 0) return -1;
    value = value * 16 + v;
  }
  return value;
}

void append_utf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

bool is_high_surrogate(long u) {
  return u >= 0xd800 && u <= 0xdbff;
}
bool is_low_surrogate(long u) {
  return u >= 0xdc00 && u <= 0xdfff;
}

// One name or value, decoded; nothing when it breaks the rule.
std::optional<std::string> decode_part(std::string_view part) {
  std::string out;
  out.reserve(part.size());
  for (std::size_t i = 0; i < part.size();) {
    const auto c = static_cast<unsigned char>(part[i]);
    if (c != '%') {
      if (c <= 0x20 || c >= 0x7f) return std::nullopt; // a URL carries no raw byte of these
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    long code;
    if (i + 1 < part.size() && part[i + 1] == 'u') {
      code = hex_at(part, i + 2, 4);
      i += 6;
      if (is_high_surrogate(code)) { // must pair with a low one written right after it
        const long low = i + 1 < part.size() && part[i] == '%' && part[i + 1] == 'u'
                             ? hex_at(part, i + 2, 4)
                             : -1;
        if (!is_low_surrogate(low)) return std::nullopt;
        code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
        i += 6;
      } else if (is_low_surrogate(code)) {
        return std::nullopt;
      }
    } else {
      code = hex_at(part, i + 1, 2);
      i += 3;
    }
    // A NUL has no place in any field, and no stored text could hold it.
    if (code <= 0) return std::nullopt;
    append_utf8(out, static_cast<char32_t>(code));
  }
  return out;
}

} // namespace

std::optional<FormFields> decode_image_query(std::string_view query) {
  return split_fields(query, kMaxImageQueryFields, decode_part);
}

} // namespace cvn::service
