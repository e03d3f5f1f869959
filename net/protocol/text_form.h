// Appenders behind the text forms in signing.h; internal to cvn_protocol.
#pragma once

#include "net/amf/amf_value.h"
#include "net/protocol/catalogue.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace cvn::protocol::detail {

// Copies s to w and returns the end. Canonical texts are runs of pieces a few bytes
// long; fixed-size, possibly overlapping copies compile to plain moves, where a call
// to memcpy for each piece would cost more than the copying. Reads only [s, s+n).
inline char *put_bytes(char *w, std::string_view s) {
  const std::size_t n = s.size();
  const char *p = s.data();
  if (n > 64) {
    std::memcpy(w, p, n);
  } else if (n >= 32) {
    std::memcpy(w, p, 32);
    std::memcpy(w + n - 32, p + n - 32, 32);
  } else if (n >= 16) {
    std::memcpy(w, p, 16);
    std::memcpy(w + n - 16, p + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(w, p, 8);
    std::memcpy(w + n - 8, p + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(w, p, 4);
    std::memcpy(w + n - 4, p + n - 4, 4);
  } else if (n > 0) {
    w[0] = p[0];
    w[n / 2] = p[n / 2];
    w[n - 1] = p[n - 1];
  }
  return w + n;
}

// Appends to a caller's string with plain memcpy, keeping its own length: signing
// builds texts of a few hundred bytes from dozens of small pieces, where
// std::string::append's bookkeeping costs about as much as hashing the result. The
// string may be longer than the text while writing; finish() trims it.
class TextOut {
public:
  // Writes after the first `start` bytes of buf, which must already hold them.
  TextOut(std::string &buf, std::size_t start) : buf_(buf), len_(start) {}

  void put(std::string_view s) {
    put_bytes(room(s.size()), s);
    len_ += s.size();
  }
  void put(char c) {
    *room(1) = c;
    ++len_;
  }
  // At least n writable bytes at the end; commit what was written with advance().
  char *room(std::size_t n) {
    if (buf_.size() - len_ < n) buf_.resize(std::max(buf_.size() * 2, len_ + n));
    return buf_.data() + len_;
  }
  void advance(std::size_t n) { len_ += n; }
  std::size_t size() const { return len_; }
  char *data() { return buf_.data(); }
  char *limit() { return buf_.data() + buf_.size(); }
  void truncate(std::size_t n) { len_ = n; }
  void finish() { buf_.resize(len_); }

private:
  std::string &buf_;
  std::size_t len_;
};

// Commits a cursor at w, makes room for n more bytes, returns the new cursor and limit.
std::pair<char *, char *> grow(TextOut &out, char *w, std::size_t n);

// A write position into a TextOut for tight loops. Held by value with no address
// taken, so the position and limit stay in registers; growing goes through a call
// that returns them. Call done() before using the TextOut again.
class Cursor {
public:
  explicit Cursor(TextOut &out) : out_(out), w_(out.data() + out.size()), end_(out.limit()) {}

  void put(std::string_view s) {
    room(s.size());
    w_ = put_bytes(w_, s);
  }
  void put(char c) {
    room(1);
    *w_++ = c;
  }
  // Makes room for n bytes and returns the position; pass the new end to set().
  char *room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - w_) < n) std::tie(w_, end_) = grow(out_, w_, n);
    return w_;
  }
  void set(char *w) { w_ = w; }
  void done() { out_.advance(static_cast<std::size_t>(w_ - (out_.data() + out_.size()))); }
  // Hands the TextOut to code that appends through it, then picks up after it.
  template <class F> void through(F &&append) {
    done();
    append(out_);
    w_ = out_.data() + out_.size();
    end_ = out_.limit();
  }

private:
  TextOut &out_;
  char *w_;
  char *end_;
};

// Room that put_number may need: "-0.00000012345678901234567" is 26 bytes,
// "-2.2250738585072014e-308" 24.
inline constexpr std::size_t kMaxNumberText = 32;
// Writes number_text(d) at w and returns the end.
char *put_number(char *w, double d);

void append_number(TextOut &out, double d);
void append_json_string(TextOut &out, std::string_view utf8);
void append_json_value(TextOut &out, const amf::Value &v);
void append_value_text(TextOut &out, const amf::Value &v);

// Writes the stripped form of src to dst and returns its end; dst may equal src.data().
char *strip_qa_into(char *dst, std::string_view src);

// Appends strip_qa_text(canonical text) of a stripped operation's call, in one pass
// (stripped_text.cpp). The values' count must match the operation's keys.
void write_stripped_canonical(TextOut &out, const Operation &op, std::span<const amf::Value> values,
                              std::string_view device_id);

// The stripped form of a JSON string's text (its JSON escapes applied, the quotes left out)
// at w, which has room for 6 * size + 64 bytes; returns the end. Two kernels, which must
// agree byte for byte: the portable one, and the 64-byte one (AVX-512) where the processor
// has it (`used` false, nothing written, where not).
char *put_stripped_chars_scalar(char *w, std::string_view text);
char *put_stripped_chars_wide_if_available(char *w, std::string_view text, bool &used);
// The same for strip_qa_into's rule over a text written as it is (room: size + 64 bytes).
char *put_stripped_raw_wide_if_available(char *w, std::string_view text, bool &used);

} // namespace cvn::protocol::detail
