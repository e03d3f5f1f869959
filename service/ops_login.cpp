// Signing in and out, and changing a password (the road back from an expired one).
//
// Every wrong password costs the same two hash checks, whether the address is unknown,
// the password is wrong, or it is the account's password from before its last change
// (which alone gets `days_expired`), so the time a refusal takes tells nothing about the
// account. Wrong passwords count against the account wherever they come from, and lock it
// at the configured count; a locked login opens the road back for the refused device.
#include "service/account_context.h"
#include "service/account_rules.h"
#include "service/sign_in.h"

#include <memory>
#include <optional>
#include <string>

namespace cvn::service {
namespace {

// A locked login opens the road back for the refused device. A live road that still has
// tries left stays as it is, so signing in again midway loses nothing (and wins no fresh
// tries).
void open_road(UnitOfWork &uow, UserId id, const std::string &device, UnixSeconds now) {
  const auto road = uow.reactivations().find(id, device);
  if (road && now < road->expires_at && road->tries < kReactivationTries) return;
  uow.reactivations().open(id, device, now + kReactivationSeconds);
}

// The login's answer to a sign-in the shared rules settled (sign_in.h). A locked one opens
// the road back for this device; the previous password is told when it changed.
amf::Value login_reply(UnitOfWork &uow, const SignIn &outcome, const PasswordCheck &check,
                       const std::string &device, UnixSeconds now) {
  switch (outcome.verdict) {
  case SignInVerdict::Locked:
    open_road(uow, outcome.account->id, device, now);
    return locked_refusal(uow, outcome.account->id);
  case SignInVerdict::Expired:
    return expired_refusal(uow, outcome.account->id);
  case SignInVerdict::Accepted:
    uow.sessions().start(outcome.account->id, device, now);
    return user_record(uow, *outcome.account);
  case SignInVerdict::Refused:
    break;
  }
  if (!check.right && check.previous)
    return invalid_login(age_in_days(now - check.account->password_changed_at));
  return invalid_login();
}

} // namespace

void register_login_handlers(HandlerTable &table, std::shared_ptr<AccountContext> ctx) {
  table.add("login", [ctx](const Call &call) -> HandlerResult {
    const auto *username = call.arg("username").get<std::string>();
    const auto *password = call.arg("password").get<std::string>();
    if (!username || !password) return texts_expected(call);
    ctx->deliver_leftovers(call.storage);
    const UnixSeconds now = ctx->clock->now();
    const std::string device(call.device_id);
    const PasswordCheck check = check_password(*ctx, call.storage, *username, *password, now);
    return call.storage.transaction([&](UnitOfWork &uow) {
      return login_reply(uow, settle_sign_in(*ctx, uow, check, now), check, device, now);
    });
  });

  // The old password proves who asks; the new one must meet the rules and be neither the
  // current nor the previous one. The reply is a login reply: the device is signed in.
  table.add("update_password", [ctx](const Call &call) -> HandlerResult {
    const auto *email = call.arg("email").get<std::string>();
    const auto *password = call.arg("password").get<std::string>();
    const auto *new_password = call.arg("new_password").get<std::string>();
    if (!email || !password || !new_password) return texts_expected(call);
    if (!is_acceptable_new_password(*new_password)) return refusal("invalid_password");
    const UnixSeconds now = ctx->clock->now();
    const std::string device(call.device_id);
    const PasswordCheck check = check_password(*ctx, call.storage, *email, *password, now);
    if (!check.right) {
      // A lock it brings shows at the next login; this road shows the plain refusal.
      call.storage.transaction([&](UnitOfWork &uow) {
        const SignIn outcome = settle_sign_in(*ctx, uow, check, now);
        if (outcome.verdict == SignInVerdict::Locked)
          open_road(uow, outcome.account->id, device, now);
      });
      return invalid_login();
    }
    const Account &account = *check.account;
    if (account.failed_logins >= ctx->max_failed_logins) return invalid_login();
    const bool reused = ctx->hasher.verify(account.password_hash, *new_password) ||
                        (!account.previous_password_hash.empty() &&
                         ctx->hasher.verify(account.previous_password_hash, *new_password));
    if (reused) return refusal("password_expired");
    const std::string hash = ctx->hasher.hash(*new_password);
    return call.storage.transaction([&](UnitOfWork &uow) {
      const auto current = uow.accounts().find(account.id);
      if (!current || current->password_hash != account.password_hash ||
          current->failed_logins >= ctx->max_failed_logins)
        return invalid_login();
      set_new_password(uow, account.id, hash, now);
      uow.sessions().start(account.id, device, now);
      return user_record(uow, *uow.accounts().find(account.id));
    });
  });

  table.add("logout", [](const Call &call) -> HandlerResult {
    const UserId user = *user_id_value(call.arg("user_id"));
    const std::string device(call.device_id);
    call.storage.transaction([&](UnitOfWork &uow) { uow.sessions().end(user, device); });
    return amf::Value(true);
  });
}

} // namespace cvn::service
