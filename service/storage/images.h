// Images a user uploads (the signature and the photographed form pages), by name.
#pragma once

#include "service/storage/accounts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cvn::service {

using Bytes = std::vector<std::uint8_t>;

// The names the image scripts keep a user's images under.
inline constexpr const char *kSignatureImageName = "signature";
inline constexpr const char *kFormPageImagePrefix = "page-"; // then 1 to 5

class ImageStore {
public:
  virtual ~ImageStore() = default;

  // Stores the bytes under the user and name, replacing an earlier image of that name.
  virtual void put(UserId user, const std::string &name, const Bytes &bytes, UnixSeconds at) = 0;
  virtual std::optional<Bytes> get(UserId user, const std::string &name) = 0;
  // When the image of that name was stored; nothing when there is none.
  virtual std::optional<UnixSeconds> stored_at(UserId user, const std::string &name) = 0;
};

} // namespace cvn::service
