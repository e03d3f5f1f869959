/*
 * Reads an RSA public key from text and checks signatures made with its private half. The key text
 * and the signatures pass through the same strict Base64 step, then OpenSSL does the parsing and
 * verifying. A key object is built only after the checks on kind and size have passed, so
 * verification does not repeat them.
 */
#include "platform/store_public_key.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace cvn::platform {

namespace {
// Strict Base64: the whole text, padded, nothing else in it.
std::optional<QByteArray> strict_base64(const QString &text) {
  const auto decoded = QByteArray::fromBase64Encoding(
      text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  // Qt accepts Base64 whose padding is missing, so the length test demands it: "QUI=" passes and
  // "QUI" does not. Text that decodes to nothing is refused too.
  if (!decoded || decoded.decoded.isEmpty() || text.size() % 4 != 0) return std::nullopt;
  return decoded.decoded;
}
} // namespace

std::optional<StorePublicKey> StorePublicKey::from_base64(const QString &text, QString *why) {
  auto refuse = [why](const char *reason) {
    if (why) *why = QString::fromLatin1(reason);
    return std::nullopt;
  };
  const std::optional<QByteArray> der = strict_base64(text.trimmed());
  if (!der) return refuse("the store public key is not Base64 text");
  const auto *p = reinterpret_cast<const unsigned char *>(der->constData());
  std::shared_ptr<EVP_PKEY> key(d2i_PUBKEY(nullptr, &p, der->size()), EVP_PKEY_free);
  // d2i_PUBKEY has moved p past the bytes it read, so a p short of the end means extra bytes after
  // the key.
  if (!key || p != reinterpret_cast<const unsigned char *>(der->constData()) + der->size())
    return refuse("the store public key is not a DER public key");
  if (EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA)
    return refuse("the store public key is not an RSA key");
  if (EVP_PKEY_bits(key.get()) < kMinBits)
    return refuse("the store public key is shorter than 2048 bits");
  return StorePublicKey(std::move(key));
}

bool StorePublicKey::verifies(const QByteArray &data, const QString &signature_base64) const {
  const std::optional<QByteArray> signature = strict_base64(signature_base64);
  if (!signature || !key_) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // An RSA key verifies with PKCS#1 v1.5 padding unless told otherwise.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1)
    return false;
  // Only 1 means a match. An error can come back negative, which would count as true without the
  // comparison.
  return EVP_DigestVerify(ctx.get(),
                          reinterpret_cast<const unsigned char *>(signature->constData()),
                          static_cast<std::size_t>(signature->size()),
                          reinterpret_cast<const unsigned char *>(data.constData()),
                          static_cast<std::size_t>(data.size())) == 1;
}

} // namespace cvn::platform
