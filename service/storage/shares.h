// Access codes through which a user shares the completed form with an examiner or a
// motor carrier.
#pragma once

#include "service/storage/accounts.h"

#include <optional>
#include <string>

namespace cvn::service {

struct AccessCode {
  std::string code;
  UserId user_id = 0;
  std::string audience; // "cme" or "mc"
  UnixSeconds expires_at = 0;
};

class ShareStore {
public:
  virtual ~ShareStore() = default;

  // Stores a new code; false (and nothing stored) when the code is already in use.
  virtual bool put(const AccessCode &code) = 0;
  // The code when it exists and `now` is before its expiry.
  virtual std::optional<AccessCode> find_valid(const std::string &code, UnixSeconds now) = 0;
};

} // namespace cvn::service
