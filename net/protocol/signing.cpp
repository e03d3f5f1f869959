// Request hashes: SHA-256 over constant + canonical text + constant, in lower-case hex.
#include "net/protocol/signing.h"
#include "net/protocol/text_form.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace cvn::protocol {

namespace {

// One fetched SHA-256 implementation and one reusable context per thread, so that a
// hash costs no provider look-up and no context allocation.
class Sha256 {
public:
  Sha256() : md_(EVP_MD_fetch(nullptr, "SHA256", nullptr)), ctx_(EVP_MD_CTX_new()) {
    if (!md_ || !ctx_) throw std::runtime_error("SHA-256 is not available");
  }
  ~Sha256() {
    EVP_MD_CTX_free(ctx_);
    EVP_MD_free(md_);
  }
  Sha256(const Sha256 &) = delete;
  Sha256 &operator=(const Sha256 &) = delete;

  // Hex digest of the pieces taken one after the other.
  template <std::size_t N> std::string hex(const std::array<std::string_view, N> &pieces) {
    unsigned char digest[32];
    unsigned int len = 0;
    bool ok = EVP_DigestInit_ex2(ctx_, md_, nullptr) == 1;
    for (auto p : pieces)
      ok = ok && EVP_DigestUpdate(ctx_, p.data(), p.size()) == 1;
    ok = ok && EVP_DigestFinal_ex(ctx_, digest, &len) == 1 && len == sizeof digest;
    if (!ok) throw std::runtime_error("SHA-256 failed");
    return to_hex(digest);
  }

private:
  static std::string to_hex(const unsigned char (&digest)[32]) {
    // Two hex digits per byte value, high nibble first.
    static constexpr auto kPairs = [] {
      constexpr char digits[] = "0123456789abcdef";
      std::array<char, 512> t{};
      for (int b = 0; b < 256; ++b) {
        t[2 * b] = digits[b >> 4];
        t[2 * b + 1] = digits[b & 0xf];
      }
      return t;
    }();
    std::string out(64, '\0');
    for (int i = 0; i < 32; ++i) {
      out[2 * i] = kPairs[2 * digest[i]];
      out[2 * i + 1] = kPairs[2 * digest[i] + 1];
    }
    return out;
  }

  EVP_MD *md_;
  EVP_MD_CTX *ctx_;
};

Sha256 &sha256() {
  thread_local Sha256 s;
  return s;
}

constexpr std::string_view kDeviceKey = "device_id:";
constexpr std::string_view kAppTypeKey = "app_type:";

std::size_t tail_size(const Operation &op, std::string_view device_id) {
  return kDeviceKey.size() + device_id.size() + kAppTypeKey.size() + op.client_type.size();
}

void append_tail(std::string &out, const Operation &op, std::string_view device_id) {
  out += kDeviceKey;
  out += device_id;
  out += kAppTypeKey;
  out += op.client_type;
}

void check_arity(const Operation &op, std::size_t n) {
  if (n != op.keys.size())
    throw std::invalid_argument(std::string(op.name) + " takes " + std::to_string(op.keys.size()) +
                                " arguments, got " + std::to_string(n));
}

// Bytes that strip_qa_text drops wherever they stand.
constexpr auto kStripped = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : std::string_view(" \t\n\r\f\"'[]{}:/?-"))
    t[c] = true;
  return t;
}();

} // namespace

std::string generate_hash(std::string_view signing_constant, std::string_view canonical) {
  return sha256().hex(std::array{signing_constant, canonical, signing_constant});
}

std::string sha256_hex(std::string_view bytes) {
  return sha256().hex(std::array{bytes});
}

std::string canonical_text(const Operation &op, const std::vector<std::string> &values,
                           std::string_view device_id) {
  check_arity(op, values.size());
  std::size_t size = tail_size(op, device_id);
  for (std::size_t i = 0; i < values.size(); ++i)
    size += op.keys[i].size() + 1 + values[i].size();
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < values.size(); ++i) {
    out += op.keys[i];
    out += ':';
    out += values[i];
  }
  append_tail(out, op, device_id);
  return out;
}

std::string strip_qa_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    // A backslash pairs only with the byte right after it: in "\\n" (an escaped
    // backslash, then n) the first backslash stays and the second one goes with the n.
    if (c == '\\' && i + 1 < n && (text[i + 1] == 'r' || text[i + 1] == 'n')) {
      ++i;
      continue;
    }
    if (!kStripped[static_cast<unsigned char>(c)]) out += c;
  }
  return out;
}

std::string canonical_text_of(const Operation &op, const std::vector<amf::Value> &values,
                              std::string_view device_id) {
  check_arity(op, values.size());
  std::size_t size = tail_size(op, device_id);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto *s = values[i].get<std::string>();
    size += op.keys[i].size() + 1 + (s ? s->size() : 16);
  }
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < values.size(); ++i) {
    out += op.keys[i];
    out += ':';
    detail::append_value_text(out, values[i]);
  }
  append_tail(out, op, device_id);
  return op.stripped_signature ? strip_qa_text(out) : out;
}

std::string request_hash(std::string_view signing_constant, const Operation &op,
                         const std::vector<amf::Value> &values, std::string_view device_id) {
  return generate_hash(signing_constant, canonical_text_of(op, values, device_id));
}

bool hashes_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace cvn::protocol
