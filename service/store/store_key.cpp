/*
 * Loads or makes the store's RSA private key, signs text with it and gives out its public half.
 * Keys come into use through load: load_or_create ends there too, so a new key passes the same
 * checks as an old one. Signing uses a context of its own for each call and leaves the key as it
 * is.
 */
#include "service/store/store_key.h"

#include "net/protocol/store_receipt.h"
#include "service/secret_file.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <span>
#include <stdexcept>
#include <unistd.h>

namespace cvn::service {
namespace {

struct BioFree {
  void operator()(BIO *b) const { BIO_free(b); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};
using Bio = std::unique_ptr<BIO, BioFree>;

// No part of an OpenSSL error is shown: it could quote the key file.
[[noreturn]] void fail(const std::string &what) {
  throw std::runtime_error("store key: " + what);
}

} // namespace

// The header names this type without defining it, so its includers need no OpenSSL. The moves and
// the destructor are defaulted in this file because unique_ptr needs the full type to delete it.
struct StoreKey::Impl {
  EVP_PKEY *key = nullptr;
  ~Impl() { EVP_PKEY_free(key); }
};

StoreKey::StoreKey(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StoreKey::StoreKey(StoreKey &&) noexcept = default;
StoreKey &StoreKey::operator=(StoreKey &&) noexcept = default;
StoreKey::~StoreKey() = default;

StoreKey StoreKey::load(const std::filesystem::path &file) {
  Bio bio(BIO_new_file(file.c_str(), "r"));
  if (!bio) fail("cannot read " + file.string());
  auto impl = std::make_unique<Impl>();
  impl->key = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
  if (!impl->key) fail(file.string() + " holds no private key");
  if (EVP_PKEY_get_base_id(impl->key) != EVP_PKEY_RSA || EVP_PKEY_get_bits(impl->key) < 2048)
    fail(file.string() + " is not an RSA key of at least 2048 bits");
  return StoreKey(std::move(impl));
}

StoreKey StoreKey::load_or_create(const std::filesystem::path &file, bool &made) {
  made = false;
  // An existing file is loaded as it stands: when it holds no usable key, load throws and the file
  // is not overwritten.
  if (::access(file.c_str(), F_OK) == 0) return load(file);
  EVP_PKEY *key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048));
  if (!key) fail("cannot generate an RSA key");
  Impl generated;
  generated.key = key;
  Bio pem(BIO_new(BIO_s_mem()));
  if (!pem || PEM_write_bio_PrivateKey(pem.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
    fail("cannot write the new key");
  char *data = nullptr;
  const long size = BIO_get_mem_data(pem.get(), &data);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(data),
                                            static_cast<std::size_t>(size > 0 ? size : 0));
  try {
    made = place_secret_file(file, bytes);
  } catch (const std::runtime_error &e) {
    // The buffer holds the private key as unencrypted PEM, so it is wiped on the failing and on
    // the normal path, before the BIO frees it.
    OPENSSL_cleanse(data, bytes.size());
    fail(e.what());
  }
  OPENSSL_cleanse(data, bytes.size());
  // Reads the file back instead of using the key just made: when another process placed its file
  // first, both must sign with that one.
  return load(file);
}

std::string StoreKey::public_key_base64() const {
  unsigned char *der = nullptr;
  const int n = i2d_PUBKEY(impl_->key, &der);
  if (n <= 0) fail("cannot write the public key");
  std::string out = protocol::base64_encode(
      std::string_view(reinterpret_cast<const char *>(der), static_cast<std::size_t>(n)));
  OPENSSL_free(der);
  return out;
}

std::string StoreKey::sign_base64(std::string_view bytes) const {
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  EVP_PKEY_CTX *pctx = nullptr;
  if (!ctx || EVP_DigestSignInit(ctx.get(), &pctx, EVP_sha256(), nullptr, impl_->key) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1)
    fail("cannot start a signature");
  std::size_t size = 0;
  const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
  // The first call, without an output buffer, asks for the largest size; the second signs and sets
  // the real one. RSA-2048 gives 256 bytes, 344 characters in Base64.
  if (EVP_DigestSign(ctx.get(), nullptr, &size, data, bytes.size()) != 1) fail("cannot sign");
  std::string signature(size, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &size, data,
                     bytes.size()) != 1)
    fail("cannot sign");
  signature.resize(size);
  return protocol::base64_encode(signature);
}

} // namespace cvn::service
