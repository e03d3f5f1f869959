// The store's public key, with which the app checks every purchase the store reports: an
// RSA key, given as the Base64 text of its DER SubjectPublicKeyInfo, that signs with
// SHA-256 and PKCS#1 v1.5 padding.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

struct evp_pkey_st;

namespace cvn::platform {

class StorePublicKey {
public:
  // The smallest RSA modulus the app accepts, in bits.
  static constexpr int kMinBits = 2048;

  // The key of this text; none, with the reason in `why`, for text that is not Base64 of
  // an RSA SubjectPublicKeyInfo of at least kMinBits.
  static std::optional<StorePublicKey> from_base64(const QString &text, QString *why = nullptr);

  // Whether `signature_base64` is this key's signature over `data`.
  bool verifies(const QByteArray &data, const QString &signature_base64) const;

private:
  explicit StorePublicKey(std::shared_ptr<evp_pkey_st> key) : key_(std::move(key)) {}
  std::shared_ptr<evp_pkey_st> key_;
};

} // namespace cvn::platform
