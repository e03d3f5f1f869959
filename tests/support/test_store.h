// A store made for a test: an RSA key pair of its own, and purchase records signed the way
// the store signs them (SHA-256 with RSA PKCS#1 v1.5 over the record's UTF-8 bytes).
#pragma once

#include "platform/billing.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <stdexcept>

namespace cvn::testing {

// Base64 of the DER SubjectPublicKeyInfo of `key`.
inline QString public_key_base64(EVP_PKEY *key) {
  unsigned char *der = nullptr;
  const int size = i2d_PUBKEY(key, &der);
  if (size <= 0) throw std::runtime_error("i2d_PUBKEY failed");
  const QByteArray bytes(reinterpret_cast<const char *>(der), size);
  OPENSSL_free(der);
  return QString::fromLatin1(bytes.toBase64());
}

class TestStore {
public:
  explicit TestStore(unsigned bits = 2048) : key_(EVP_RSA_gen(bits), EVP_PKEY_free) {
    if (!key_) throw std::runtime_error("EVP_RSA_gen failed");
  }

  QString public_key() const { return public_key_base64(key_.get()); }

  // Base64 of the signature over `data`.
  QString sign(const QByteArray &data) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::size_t size = 0;
    const auto *in = reinterpret_cast<const unsigned char *>(data.constData());
    if (EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &size, in, data.size()) != 1)
      throw std::runtime_error("EVP_DigestSign failed");
    QByteArray out(static_cast<qsizetype>(size), '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &size, in,
                       data.size()) != 1)
      throw std::runtime_error("EVP_DigestSign failed");
    out.truncate(static_cast<qsizetype>(size));
    return QString::fromLatin1(out.toBase64());
  }

  // The store's record of one purchase of `product_id`.
  static QString record(const QString &product_id, const QString &order = "GPA.0001") {
    return QStringLiteral(R"({"order_id":"%1","user_id":812,"product_id":"%2",)"
                          R"("purchased_at":1767225600,"state":"purchased"})")
        .arg(order, product_id);
  }

  // A purchase of `product_id` as the store reports it, signed; every one a new order.
  platform::Purchase
  purchase(const QString &product_id,
           platform::TransactionState state = platform::TransactionState::Purchased) const {
    const QString data =
        record(product_id, QStringLiteral("GPA.%1").arg(++orders_, 4, 10, QLatin1Char('0')));
    return {product_id, state, data, sign(data.toUtf8())};
  }

private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
  mutable int orders_ = 0;
};

} // namespace cvn::testing
