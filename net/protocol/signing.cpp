// Request hashes: SHA-256 over constant + canonical text + constant, in lower-case hex.
#include "net/protocol/signing.h"
#include "net/protocol/digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <stdexcept>

namespace cvn::protocol {

namespace {

// One fetched SHA-256 implementation and one reusable context per thread, so that a
// hash costs no provider look-up and no context allocation.
class Sha256 {
public:
  Sha256() : md_(EVP_MD_fetch(nullptr, "SHA256", nullptr)), ctx_(EVP_MD_CTX_new()) {
    if (!md_ || !ctx_) {
      release();
      throw std::runtime_error("SHA-256 is not available");
    }
  }
  ~Sha256() { release(); }
  Sha256(const Sha256 &) = delete;
  Sha256 &operator=(const Sha256 &) = delete;

  std::string hex(std::initializer_list<std::string_view> pieces) {
    unsigned char digest[32];
    unsigned int len = 0;
    bool ok = EVP_DigestInit_ex2(ctx_, md_, nullptr) == 1;
    // Each update costs more than copying a few hundred bytes (it buffers the partial
    // block and restarts the block function), so short texts are put together first.
    std::size_t total = 0;
    for (auto p : pieces)
      total += p.size();
    if (pieces.size() > 1 && total <= kGather) {
      char *w = gather_;
      for (auto p : pieces) {
        if (!p.empty()) std::memcpy(w, p.data(), p.size());
        w += p.size();
      }
      ok = ok && EVP_DigestUpdate(ctx_, gather_, total) == 1;
    } else {
      for (auto p : pieces)
        ok = ok && EVP_DigestUpdate(ctx_, p.data(), p.size()) == 1;
    }
    ok = ok && EVP_DigestFinal_ex(ctx_, digest, &len) == 1 && len == sizeof digest;
    if (!ok) throw std::runtime_error("SHA-256 failed");
    return to_hex(digest);
  }

private:
  void release() {
    EVP_MD_CTX_free(ctx_);
    EVP_MD_free(md_);
  }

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
    // Into a local array first: a char store into the string's heap buffer could
    // alias the digest, which would then be reloaded after every digit.
    char hex[64];
    for (int i = 0; i < 32; ++i) {
      hex[2 * i] = kPairs[2 * digest[i]];
      hex[2 * i + 1] = kPairs[2 * digest[i] + 1];
    }
    return std::string(hex, sizeof hex);
  }

  static constexpr std::size_t kGather = 4096;
  EVP_MD *md_;
  EVP_MD_CTX *ctx_;
  char gather_[kGather];
};

} // namespace

std::string detail::sha256_hex_of(std::initializer_list<std::string_view> pieces) {
  thread_local Sha256 sha;
  return sha.hex(pieces);
}

std::string generate_hash(std::string_view signing_constant, std::string_view canonical) {
  return detail::sha256_hex_of({signing_constant, canonical, signing_constant});
}

std::string sha256_hex(std::string_view bytes) {
  return detail::sha256_hex_of({bytes});
}

bool hashes_equal(std::string_view a, std::string_view b) {
  // The length of a hash is no secret; its content is compared in constant time.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace cvn::protocol
