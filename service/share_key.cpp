/*
 * Makes, stores and loads the 32-byte key and computes keyed hashes with it. The factories start
 * libsodium before a key exists, so digest() can rely on it. Creation writes the file and then
 * goes through load(), so the key in use is the one on disk.
 */
#include "service/share_key.h"

#include "service/secret_file.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace cvn::service {
namespace {

// sodium_init may be called repeatedly; only a negative result is a failure.
void sodium_ready() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

[[noreturn]] void fail(const std::string &what) {
  throw std::runtime_error("share key: " + what);
}

bool read_exactly(const std::filesystem::path &file, std::uint8_t *out, std::size_t size) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("cannot read " + file.string() + ": " + std::strerror(errno));
  std::size_t got = 0;
  // Once the buffer is full, one more byte is tried to catch a file that is too long: for a
  // 32-byte key, a 33-byte file ends with got at 33 and is rejected, as is a shorter one.
  while (got <= size) {
    std::uint8_t extra[1];
    std::uint8_t *at = got < size ? out + got : extra;
    const ssize_t n = ::read(fd, at, got < size ? size - got : 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return got == size;
}

} // namespace

std::shared_ptr<const ShareKey> ShareKey::random() {
  sodium_ready();
  std::array<std::uint8_t, kBytes> bytes;
  randombytes_buf(bytes.data(), bytes.size());
  return std::shared_ptr<const ShareKey>(new ShareKey(bytes));
}

std::shared_ptr<const ShareKey> ShareKey::load_or_create(const std::filesystem::path &file,
                                                         bool &made) {
  sodium_ready();
  made = false;
  if (::access(file.c_str(), F_OK) != 0) {
    std::array<std::uint8_t, kBytes> fresh;
    randombytes_buf(fresh.data(), fresh.size());
    try {
      made = place_secret_file(file, fresh);
    } catch (const std::runtime_error &e) {
      // The key bytes are wiped from the stack on this path too, before fail() throws.
      sodium_memzero(fresh.data(), fresh.size());
      fail(e.what());
    }
    sodium_memzero(fresh.data(), fresh.size());
  }
  // Read back rather than built from `fresh`: when another process placed its key first, both must
  // use that one.
  return load(file);
}

std::shared_ptr<const ShareKey> ShareKey::load(const std::filesystem::path &file) {
  sodium_ready();
  std::array<std::uint8_t, kBytes> bytes;
  if (!read_exactly(file, bytes.data(), bytes.size()))
    fail(file.string() + " does not hold a key of " + std::to_string(kBytes) + " bytes");
  return std::shared_ptr<const ShareKey>(new ShareKey(bytes));
}

std::string ShareKey::digest(std::string_view purpose, std::string_view text) const {
  crypto_generichash_state state;
  crypto_generichash_init(&state, bytes_.data(), bytes_.size(), crypto_generichash_BYTES);
  // The zero byte marks where the purpose ends, so "ab" with "c" and "a" with "bc" hash
  // differently.
  const std::string head = std::string(purpose) + '\0';
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(head.data()),
                            head.size());
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(text.data()),
                            text.size());
  unsigned char hash[crypto_generichash_BYTES];
  crypto_generichash_final(&state, hash, sizeof hash);
  // 32 hash bytes give 64 hex digits, and sodium_bin2hex also writes a closing zero, which
  // pop_back removes.
  std::string hex(2 * sizeof hash + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), hash, sizeof hash);
  hex.pop_back();
  return hex;
}

} // namespace cvn::service
