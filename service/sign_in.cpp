/*
 * Checks a password in two stages. check_password does the slow hashing on a copy of the account,
 * outside any transaction; settle_sign_in then reads the account again in the caller's unit of
 * work, updates the failure count and gives the verdict.
 */
#include "service/sign_in.h"

namespace cvn::service {

PasswordCheck check_password(const AccountContext &ctx, Storage &storage, const std::string &email,
                             const std::string &password, UnixSeconds now) {
  PasswordCheck check;
  check.account =
      storage.read([&](UnitOfWork &uow) { return uow.accounts().find_by_email(email); });
  if (!check.account) {
    ctx.hasher.verify_nothing(password);
    ctx.hasher.verify_nothing(password);
    return check;
  }
  check.right = ctx.hasher.verify(check.account->password_hash, password);
  if (check.right) return check;
  // The earlier password is tried only for a limited time after a change. A match sets `previous`
  // but not `right`, so settle_sign_in still counts it as wrong.
  const bool recent = !check.account->previous_password_hash.empty() &&
                      now - check.account->password_changed_at < kRecentChangeSeconds;
  if (recent)
    check.previous = ctx.hasher.verify(check.account->previous_password_hash, password);
  else
    ctx.hasher.verify_nothing(password);
  return check;
}

SignIn settle_sign_in(const AccountContext &ctx, UnitOfWork &uow, const PasswordCheck &check,
                      UnixSeconds now) {
  if (!check.right) {
    if (!check.account) {
      uow.accounts().count_failed_login(0); // the write a wrong password takes; no account has id 0
      return {SignInVerdict::Refused, std::nullopt};
    }
    // The count includes this attempt: with a maximum of 5, the fifth wrong password locks.
    const bool locks =
        uow.accounts().count_failed_login(check.account->id) >= ctx.max_failed_logins;
    return {locks ? SignInVerdict::Locked : SignInVerdict::Refused, check.account};
  }
  auto current = uow.accounts().find(check.account->id);
  // A different hash means the password changed after the check, so that result no longer holds.
  if (!current || current->password_hash != check.account->password_hash)
    return {SignInVerdict::Refused, std::move(current)};
  // Must come before the count is cleared, or the right password would lift a lock.
  if (current->failed_logins >= ctx.max_failed_logins) return {SignInVerdict::Locked, current};
  uow.accounts().clear_failed_logins(current->id);
  current->failed_logins = 0;
  if (ctx.is_expired(*current, now)) return {SignInVerdict::Expired, current};
  return {SignInVerdict::Accepted, current};
}

} // namespace cvn::service
