// The service's key for the hashes it keeps of short secrets: the last four SSN digits an
// account confirms a share with, and the access codes it gives out. Four digits have only
// 10,000 values, so an unkeyed hash would give them away to anyone holding a copy of the
// database; keyed with a secret kept outside it (a file in the data directory, like the
// store's key), the hashes tell nothing without the file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace cvn::service {

inline constexpr const char *kShareKeyFileName = "share-key.bin";

class ShareKey {
public:
  static constexpr std::size_t kBytes = 32;

  // A key of fresh random bytes, for this process only (tests; a one-off tool).
  static std::shared_ptr<const ShareKey> random();
  // The key in `file`, exactly kBytes bytes. Throws std::runtime_error.
  static std::shared_ptr<const ShareKey> load(const std::filesystem::path &file);
  // The key in `file` (exactly kBytes bytes), made first when there is none (mode 0600,
  // written whole under a temporary name and linked into place, so services starting
  // together end with one key); `made` tells which. Throws std::runtime_error.
  static std::shared_ptr<const ShareKey> load_or_create(const std::filesystem::path &file,
                                                        bool &made);

  // BLAKE2b-256 of `text` keyed with this key, in hex; `purpose` goes in first, so a hash
  // made for one use never matches one made for another.
  std::string digest(std::string_view purpose, std::string_view text) const;

private:
  explicit ShareKey(const std::array<std::uint8_t, kBytes> &bytes) : bytes_(bytes) {}
  std::array<std::uint8_t, kBytes> bytes_;
};

} // namespace cvn::service
