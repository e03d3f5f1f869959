// Sharing the completed form with an examiner or a motor carrier: the access codes (kept
// only as keyed hashes), the keyed hash of each account's last four SSN digits that a
// share is confirmed with, and the wrong tries at confirming it.
#pragma once

#include "service/storage/accounts.h"

#include <optional>
#include <string>

namespace cvn::service {

struct AccessCode {
  std::string code_hash; // the code's keyed hash (share_key.h), never the code
  UserId user_id = 0;
  std::string audience; // "cme" or "mc"
  UnixSeconds created_at = 0;
  UnixSeconds expires_at = 0;
  std::optional<UnixSeconds> used_at{};
};

class ShareStore {
public:
  virtual ~ShareStore() = default;

  // Stores a new code; false (and nothing stored) when its hash is already in use.
  virtual bool put(const AccessCode &code) = 0;
  // The code with this hash, live, used or expired; nothing when there is none.
  virtual std::optional<AccessCode> find(const std::string &code_hash) = 0;
  // Marks the code used at `now` when it is unused and `now` is before its expiry; false
  // otherwise (so of two requests racing for one code only one gets it).
  virtual bool use(const std::string &code_hash, UnixSeconds now) = 0;
  // Codes the user was given since `since`.
  virtual int count_issued(UserId user, UnixSeconds since) = 0;
  // Removes codes that expired before `before`, and wrong tries made before it.
  virtual void forget_before(UnixSeconds before) = 0;

  // The keyed hash of the user's last four SSN digits, replacing any earlier one.
  virtual void set_ssn_digest(UserId user, const std::string &digest, UnixSeconds at) = 0;
  virtual std::optional<std::string> ssn_digest(UserId user) = 0;
  // The same, with the account's row held until the unit of work ends: shares of one account
  // sent at once are then checked one after another, each seeing the tries before it.
  virtual std::optional<std::string> hold_ssn_digest(UserId user) = 0;
  // A share refused for wrong digits, and how many the user has had since `since`.
  virtual void count_wrong_try(UserId user, UnixSeconds at) = 0;
  virtual int wrong_tries(UserId user, UnixSeconds since) = 0;
};

} // namespace cvn::service
