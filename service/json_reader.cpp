/*
 * Parses a JSON text by recursive descent. One Reader walks the text with a single cursor, i_;
 * value() picks the rule from the first character and calls object() or array(), which call
 * value() again one level deeper. A rule that succeeds leaves the cursor just past what it read,
 * and one that fails returns false at once. That false runs straight up to document(), which drops
 * the half-built tree, so a caller gets a whole value or nothing.
 */
#include "service/json_reader.h"

#include <charconv>
#include <cstdint>

namespace cvn::service::json {
namespace {

// Offset of the end of a well-formed UTF-8 sequence starting at s[i], or 0 when it is not.
std::size_t utf8_sequence_end(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  std::size_t n = 0;
  // The range for the first continuation byte only; later ones take 0x80 to 0xBF. Raising lo after
  // E0 and F0 refuses overlong forms, and lowering hi after F4 refuses code points past U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c < 0x80) return i + 1;
  // Bytes 0x80 to 0xC1 match no branch: they are stray continuation bytes or leads that could only
  // start an overlong form.
  if (c >= 0xC2 && c <= 0xDF)
    n = 1;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F; // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else
    return 0;
  // n counts the bytes after the lead, so the last one sits at i + n and must exist before it is
  // read.
  if (i + n >= s.size()) return 0;
  for (std::size_t k = 1; k <= n; ++k) {
    const unsigned char b = byte(i + k);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
  }
  return i + n + 1;
}

// Expects a code point up to U+10FFFF that is not a surrogate; string() sees to both. U+00E9 takes
// the second branch: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits, 0x29, give 0xA9.
void put_utf8(std::string &out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

class Reader {
public:
  Reader(std::string_view text, std::size_t max_depth) : s_(text), max_depth_(max_depth) {}

  std::optional<Value> document() {
    Value v;
    if (!value(v, 0)) return std::nullopt;
    blanks();
    if (i_ != s_.size()) return std::nullopt;
    return v;
  }

private:
  void blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }
  bool take(char c) {
    blanks();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool word(std::string_view w) {
    if (s_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }

  bool value(Value &out, std::size_t depth) {
    blanks();
    if (i_ >= s_.size()) return false;
    switch (s_[i_]) {
    case '{':
      return object(out, depth + 1);
    case '[':
      return array(out, depth + 1);
    case '"': {
      std::string text;
      if (!string(text)) return false;
      out.v = std::move(text);
      return true;
    }
    case 't':
      out.v = true;
      return word("true");
    case 'f':
      out.v = false;
      return word("false");
    case 'n':
      out.v = nullptr;
      return word("null");
    default:
      return number(out);
    }
  }

  bool array(Value &out, std::size_t depth) {
    // Checked before going deeper, which bounds the recursion. The outermost array or object has
    // depth 1, so a limit of 8 allows eight levels and refuses the ninth.
    if (depth > max_depth_) return false;
    ++i_;
    Array items;
    if (!take(']')) {
      // A value must follow each comma, so [1,] fails: value() meets the bracket, passes it to
      // number(), and no digit is found.
      do {
        Value item;
        if (!value(item, depth)) return false;
        items.push_back(std::move(item));
      } while (take(','));
      if (!take(']')) return false;
    }
    out.v = std::move(items);
    return true;
  }

  bool object(Value &out, std::size_t depth) {
    if (depth > max_depth_) return false;
    ++i_;
    Members members;
    if (!take('}')) {
      do {
        blanks();
        std::string name;
        if (i_ >= s_.size() || s_[i_] != '"' || !string(name) || !take(':')) return false;
        Value item;
        if (!value(item, depth)) return false;
        // Repeated names are all kept, in order; member() then finds the first.
        members.emplace_back(std::move(name), std::move(item));
      } while (take(','));
      if (!take('}')) return false;
    }
    out.v = std::move(members);
    return true;
  }

  bool hex4(std::uint32_t &out) {
    // i_ never passes the end of the text, so the subtraction cannot wrap.
    if (s_.size() - i_ < 4) return false;
    out = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[i_++];
      out <<= 4;
      if (c >= '0' && c <= '9')
        out |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        out |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        out |= static_cast<std::uint32_t>(c - 'A' + 10);
      else
        return false;
    }
    return true;
  }

  bool string(std::string &out) {
    ++i_; // the opening quote
    while (i_ < s_.size()) {
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        const std::size_t end = utf8_sequence_end(s_, i_);
        if (end == 0) return false;
        out.append(s_.substr(i_, end - i_));
        i_ = end;
        continue;
      }
      if (++i_ >= s_.size()) return false;
      const char e = s_[i_++];
      switch (e) {
      case '"':
      case '\\':
      case '/':
        out += e;
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        std::uint32_t cp = 0;
        if (!hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return false; // a low surrogate alone
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          std::uint32_t low = 0;
          if (!word("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
          // Each half carries ten bits. For D83D and DE00: 0x10000 + (0x3D << 10) + 0x200 =
          // 0x1F600.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        put_utf8(out, cp);
        break;
      }
      default:
        return false;
      }
    }
    return false;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool number(Value &out) {
    const std::size_t start = i_;
    const auto digits = [&] {
      const std::size_t from = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9')
        ++i_;
      return i_ - from;
    };
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    const std::size_t first = i_;
    const std::size_t whole = digits();
    // A leading zero must stand alone: 0 and 0.5 pass, while 01 has two whole digits and fails.
    if (whole == 0 || (whole > 1 && s_[first] == '0')) return false;
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (digits() == 0) return false;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (digits() == 0) return false;
    }
    double d = 0;
    const auto [end, ec] = std::from_chars(s_.data() + start, s_.data() + i_, d);
    // The scan above has settled the grammar, so what fails here is range: 1e999 is well formed
    // but does not fit a double.
    if (ec != std::errc() || end != s_.data() + i_) return false;
    out.v = d;
    return true;
  }

  std::string_view s_;
  std::size_t max_depth_;
  std::size_t i_ = 0;
};

} // namespace

const Value *Value::member(std::string_view name) const {
  if (const auto *members = get<Members>())
    for (const auto &[key, value] : *members)
      if (key == name) return &value;
  return nullptr;
}

std::optional<Value> parse(std::string_view text, std::size_t max_depth) {
  return Reader(text, max_depth).document();
}

} // namespace cvn::service::json
