/*
 * Converts between bytes and strict Base64, and checks an RSA signature over a purchase text. The
 * check decodes the key and signature, parses the key and tests its kind and size, then verifies
 * the text's bytes as given. Every failed step gives false, and the functions share no mutable
 * state.
 */
#include "net/protocol/store_receipt.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace cvn::protocol {
namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kDigits: 'b' gives 27. '=' gives -1 like any other foreign character, so
// base64_decode must recognise padding before calling this.
int digit_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

struct KeyFree {
  void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};

} // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    const auto byte = [&](std::size_t k) {
      // Going through unsigned char keeps a byte of 0x80 or above from sign-extending over its
      // neighbours' bits.
      return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + k]));
    };
    // The tests on n prevent reads past the end and leave missing bytes zero. The single byte "M"
    // (0x4D) gives 0x4D0000, whose top digits are 19 and 16, hence "TQ==".
    const std::uint32_t v = (byte(0) << 16) | (n > 1 ? byte(1) << 8 : 0) | (n > 2 ? byte(2) : 0);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += n > 1 ? kDigits[(v >> 6) & 63] : '=';
    out += n > 2 ? kDigits[v & 63] : '=';
  }
  return out;
}

// Empty text decodes to empty output and true. On failure `out` may hold the groups decoded so
// far, so use it only after true.
bool base64_decode(std::string_view text, std::string &out) {
  out.clear();
  if (text.size() % 4 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // Elsewhere '=' falls through to digit_value and is refused.
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      // Once padding has begun, only padding may follow, so "QQ=A" fails.
      if (pad > 0 || (v[k] = digit_value(c)) < 0) return false;
    }
    // "QQ==" gives 0x410000, the byte 'A' with its low 16 bits clear; "QR==" gives 0x411000 and is
    // refused below.
    const std::uint32_t bits =
        (static_cast<std::uint32_t>(v[0]) << 18) | (static_cast<std::uint32_t>(v[1]) << 12) |
        (static_cast<std::uint32_t>(v[2]) << 6) | static_cast<std::uint32_t>(v[3]);
    // Padding stands for zero bits only: "QR==" is not the canonical form of one byte.
    if ((pad == 2 && (bits & 0xFFFF) != 0) || (pad == 1 && (bits & 0xFF) != 0)) return false;
    out += static_cast<char>(bits >> 16);
    if (pad < 2) out += static_cast<char>((bits >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(bits & 0xFF);
  }
  return true;
}

bool verify_store_purchase(std::string_view purchase_text, std::string_view signature_base64,
                           std::string_view public_key_base64) {
  std::string der, signature;
  if (!base64_decode(public_key_base64, der) || !base64_decode(signature_base64, signature))
    return false;
  // d2i_PUBKEY advances `p` past what it parsed, which the next test relies on.
  const auto *p = reinterpret_cast<const unsigned char *>(der.data());
  std::unique_ptr<EVP_PKEY, KeyFree> key(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())));
  // `p` must land exactly on the end, so bytes trailing the key are refused.
  if (!key || p != reinterpret_cast<const unsigned char *>(der.data()) + der.size() ||
      EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA || EVP_PKEY_get_bits(key.get()) < 2048)
    return false;
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  EVP_PKEY_CTX *pctx = nullptr;
  // The init call fills `pctx`, so it must precede the padding call. `pctx` belongs to `ctx` and
  // is not freed separately.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), &pctx, EVP_sha256(), nullptr, key.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1)
    return false;
  // OpenSSL returns 0 for a mismatch and may return a negative value for other errors, so only
  // exactly 1 counts as success.
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.data()),
                          signature.size(),
                          reinterpret_cast<const unsigned char *>(purchase_text.data()),
                          purchase_text.size()) == 1;
}

} // namespace cvn::protocol
