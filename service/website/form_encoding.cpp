/*
 * Turns the text of a form body or query string into name/value pairs, giving up on the whole text
 * at the first part it cannot accept. split_fields cuts the text at "&" and "=" and passes each
 * piece to the decoder it is given; decode_form supplies one that undoes the escapes and then
 * checks the bytes that result. Cutting comes before decoding, so an escaped "%26" or "%3D" ends
 * up inside a value instead of splitting it.
 */
#include "service/website/form_encoding.h"

#include <algorithm>
#include <string>

namespace cvn::service {
namespace {

// One name or value, decoded; nothing for a malformed escape.
std::optional<std::string> decode_part(std::string_view part) {
  std::string out;
  out.reserve(part.size());
  for (std::size_t i = 0; i < part.size(); ++i) {
    const char c = part[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // The count includes the "%" itself: "%4" at the end leaves 2 and is refused, which keeps
      // both reads below inside the part.
      if (part.size() - i < 3) return std::nullopt; // "%" needs two hex digits after it
      const int hi = hex_value(part[i + 1]), lo = hex_value(part[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // "%41" gives 4 * 16 + 1 = 65, the letter A.
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

bool has_control_characters(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f;
  });
}

} // namespace

bool is_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    char32_t code;
    if (c >= 0xc2 && c <= 0xdf) {
      length = 2, code = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      length = 3, code = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      length = 4, code = c & 0x07;
    } else {
      return false; // a continuation byte first, or a lead byte of an overlong form
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      code = (code << 6) | (next & 0x3f);
    }
    // The lead byte alone does not rule these out: e0 80 80 decodes to 0, which needs one byte,
    // not three, and ed a0 80 decodes to 0xd800, a surrogate.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10ffff)) ||
        (code >= 0xd800 && code <= 0xdfff))
      return false;
    i += length;
  }
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<FormFields>
split_fields(std::string_view text, std::size_t max_fields,
             const std::function<std::optional<std::string>(std::string_view)> &decode) {
  std::vector<std::pair<std::string, std::string>> fields;
  while (!text.empty()) {
    const std::size_t amp = text.find('&');
    const std::string_view pair = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
    if (pair.empty()) continue;
    // Only the first "=" separates, so "a=b=c" has the value "b=c".
    const std::size_t eq = pair.find('=');
    auto name = decode(pair.substr(0, eq));
    auto value = decode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
    if (!name || !value || name->empty()) return std::nullopt;
    // Names are compared after decoding, so "a=1&%61=2" counts as a name sent twice.
    for (const auto &earlier : fields)
      if (earlier.first == *name) return std::nullopt;
    // Tested before the pair is added: exactly max_fields pairs pass and the next one refuses the
    // text. Skipped empty pairs do not count.
    if (fields.size() == max_fields) return std::nullopt;
    fields.emplace_back(std::move(*name), std::move(*value));
  }
  return FormFields(std::move(fields));
}

std::optional<FormFields> decode_form(std::string_view text) {
  return split_fields(text, kMaxFormFields,
                      [](std::string_view part) -> std::optional<std::string> {
                        auto decoded = decode_part(part);
                        if (decoded && (!is_utf8(*decoded) || has_control_characters(*decoded)))
                          return std::nullopt;
                        return decoded;
                      });
}

} // namespace cvn::service
