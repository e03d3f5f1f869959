// The store stand-in's signing key: RSA-2048, whose public half the app is built or set up
// with (store_public_key) to check the purchases the store answers. The private key lives in
// a PEM file readable by the service's user only and is never logged.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace cvn::service {

// The key file `serve` makes in its data directory when no --store-key is given.
inline constexpr const char *kStoreKeyFileName = "store-key.pem";

class StoreKey {
public:
  // Reads a PEM private key (PKCS#8 or traditional RSA); throws std::runtime_error for a
  // missing or unreadable file, or a key that is not RSA of at least 2048 bits.
  static StoreKey load(const std::filesystem::path &file);
  // The key in `file`, first generating a new RSA-2048 key into it (mode 0600) when there is
  // none; `made` says which. Processes starting together on one directory end with one key.
  static StoreKey load_or_create(const std::filesystem::path &file, bool &made);

  StoreKey(StoreKey &&) noexcept;
  StoreKey &operator=(StoreKey &&) noexcept;
  ~StoreKey();

  // The public half as Base64 of its DER SubjectPublicKeyInfo (392 characters for RSA-2048).
  std::string public_key_base64() const;
  // RSASSA-PKCS1-v1_5 with SHA-256 over `bytes`, in Base64. Thread-safe.
  std::string sign_base64(std::string_view bytes) const;

private:
  struct Impl;
  explicit StoreKey(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

} // namespace cvn::service
