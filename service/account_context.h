// What the account operations share: their settings, the mail they deliver, and the
// replies several of them give (the user record, the refusals of a login).
#pragma once

#include "service/handlers.h"
#include "service/mail_drop.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace cvn::service {

inline constexpr int kMostFailedLogins = 100;
// How long the road back into a locked account stays open to the device that was refused:
// time to read the e-mailed code and answer two questions.
inline constexpr UnixSeconds kReactivationSeconds = 30 * 60;
// Wrong security answers one road takes; a new road needs a new locked login and a new
// e-mailed code (kCodesPerHour caps those).
inline constexpr int kReactivationTries = 3;
// A login with the password from before the last change is told when it changed, for
// this long after the change.
inline constexpr UnixSeconds kRecentChangeSeconds = 30 * 86400;

struct AccountContext {
  // Throws std::invalid_argument for settings out of range.
  explicit AccountContext(const HandlerSettings &settings);

  std::shared_ptr<const TimeSource> clock;
  PasswordHasher hasher;
  int max_failed_logins;
  UnixSeconds max_password_age_seconds; // 0: passwords do not expire
  std::optional<MailDrop> mail;
  std::string website_url;                   // where mailed links point
  std::shared_ptr<const ShareKey> share_key; // the hashes of SSN digits and access codes

  // Writes what the outbox holds; called after the unit of work that queued mail commits.
  void deliver(Storage &storage);
  // Messages a stopped service left pending go out with the first login of this one.
  void deliver_leftovers(Storage &storage);
  bool is_expired(const Account &account, UnixSeconds now) const;

private:
  std::once_flag leftovers_once_;
};

// {error: <error>}
amf::Value refusal(std::string_view error);

// The account's chosen questions, with their texts, in the order they were saved; at most
// `limit` of them.
amf::Array chosen_questions(UnitOfWork &uow, UserId account_id, std::size_t limit);

// A refused login: the same shape for an unknown address and a wrong password;
// `days_expired` (the age of the last change, in words) when the password typed is the
// one the account had before it.
amf::Value invalid_login(std::optional<std::string> days_expired = std::nullopt);

// The refusals that start a road back (a locked account, an expired password) also name
// what that road asks: the user id and the first two chosen questions. No personal or
// medical field goes with them.
amf::Value locked_refusal(UnitOfWork &uow, UserId account_id);
amf::Value expired_refusal(UnitOfWork &uow, UserId account_id);

// The user record of a login reply: the examination fields saved for the user under their
// own names, the fields derived from them (exam_forms.h), the questionnaire
// (questionnaire.h), and the account's own (is_plus_member among them).
amf::Value user_record(UnitOfWork &uow, const Account &account);

// The bad_arguments fault of a call whose arguments are not texts.
Fault texts_expected(const Call &call);

// How long ago a password changed, as the login note puts it: "less than a day", "1 day",
// "12 days".
std::string age_in_days(UnixSeconds seconds);

// The operation groups of the accounts, each in its own file.
void register_registration_handlers(HandlerTable &table, std::shared_ptr<AccountContext> ctx);
void register_login_handlers(HandlerTable &table, std::shared_ptr<AccountContext> ctx);
void register_reactivation_handlers(HandlerTable &table, std::shared_ptr<AccountContext> ctx);
void register_exam_form_handlers(HandlerTable &table, std::shared_ptr<AccountContext> ctx);
void register_letter_handlers(HandlerTable &table, std::shared_ptr<AccountContext> ctx);
void register_share_handlers(HandlerTable &table, std::shared_ptr<AccountContext> ctx);

} // namespace cvn::service
