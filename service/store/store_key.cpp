#include "service/store/store_key.h"

#include "net/protocol/store_receipt.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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
  if (::access(file.c_str(), F_OK) == 0) return load(file);
  EVP_PKEY *key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048));
  if (!key) fail("cannot generate an RSA key");
  Impl generated;
  generated.key = key;
  // Written whole under a name of its own, then linked into place: a process starting beside
  // this one either finds no key or the finished one, and only one key wins.
  const std::filesystem::path tmp =
      file.string() + ".tmp." + std::to_string(static_cast<long>(::getpid()));
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) fail("cannot write " + tmp.string() + ": " + std::strerror(errno));
  FILE *out = ::fdopen(fd, "w");
  if (!out) {
    ::close(fd);
    fail("cannot write " + tmp.string());
  }
  const bool written = PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1 &&
                       std::fflush(out) == 0 && ::fsync(fd) == 0;
  std::fclose(out);
  if (!written) {
    ::unlink(tmp.c_str());
    fail("cannot write " + tmp.string());
  }
  const bool linked = ::link(tmp.c_str(), file.c_str()) == 0;
  const int link_error = errno;
  ::unlink(tmp.c_str());
  if (!linked && link_error != EEXIST)
    fail("cannot make " + file.string() + ": " + std::strerror(link_error));
  made = linked;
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
  if (EVP_DigestSign(ctx.get(), nullptr, &size, data, bytes.size()) != 1) fail("cannot sign");
  std::string signature(size, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &size, data,
                     bytes.size()) != 1)
    fail("cannot sign");
  signature.resize(size);
  return protocol::base64_encode(signature);
}

} // namespace cvn::service
