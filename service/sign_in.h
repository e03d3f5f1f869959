// Checking a password typed for an address, the same on every road into an account: the
// app's login and update_password, and the website's sign-in.
#pragma once

#include "service/account_context.h"

#include <optional>
#include <string>

namespace cvn::service {

// What the hash checks found: nothing for an unknown address, else the account as read and
// whether the password is its current one; `previous` is set when it is the one from before
// a recent change.
struct PasswordCheck {
  std::optional<Account> account;
  bool right = false;
  bool previous = false;
};

// Always the same number of hash checks (two), whether the address is unknown, the password
// is wrong, or it is the previous one, so the time a refusal takes tells nothing. Reads the
// account in a unit of work of its own; hashing happens outside any transaction.
PasswordCheck check_password(const AccountContext &ctx, Storage &storage, const std::string &email,
                             const std::string &password, UnixSeconds now);

enum class SignInVerdict {
  Refused,  // unknown address or wrong password (counted), or a password changed meanwhile
  Locked,   // too many wrong passwords: refused even with the right one
  Expired,  // the right password, too old to use
  Accepted, // the right password; the wrong-password count starts again
};

struct SignIn {
  SignInVerdict verdict = SignInVerdict::Refused;
  // The account as read inside the unit of work, for every verdict but an unknown address.
  std::optional<Account> account;
};

// The rules of a sign-in after check_password, inside the unit of work that records it,
// as the app's login applies them: a wrong password counts towards the lock (an unknown
// address takes the same write), the count reaching the maximum locks the account, a lock
// or a change that came while the hash was checked wins, and a good password clears the count
// before its age is checked.
SignIn settle_sign_in(const AccountContext &ctx, UnitOfWork &uow, const PasswordCheck &check,
                      UnixSeconds now);

} // namespace cvn::service
