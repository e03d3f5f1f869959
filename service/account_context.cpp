/*
 * Holds what the account operations have in common: checked settings, mail delivery and the
 * replies that more than one of them builds. The constructor turns the settings into ready values
 * and refuses those out of range. The reply builders read through the caller's unit of work, so a
 * reply shows the same state as the operation it answers. Delivery takes the storage itself,
 * because it runs outside that unit of work.
 */
#include "service/account_context.h"

#include "service/exam_forms.h"
#include "service/questionnaire.h"

#include <limits>
#include <stdexcept>

namespace cvn::service {

// The cast comes before the multiplication because 36500 days are 3153600000 seconds, more than a
// 32-bit int holds. A missing clock or share key is replaced here, so later code need not test for
// either.
AccountContext::AccountContext(const HandlerSettings &s)
    : clock(s.clock ? s.clock : system_time()), hasher(s.password_cost),
      max_failed_logins(s.max_failed_logins),
      max_password_age_seconds(static_cast<UnixSeconds>(s.max_password_age_days) * 86400),
      website_url(s.website_url), share_key(s.share_key ? s.share_key : ShareKey::random()) {
  if (max_failed_logins < 1 || max_failed_logins > kMostFailedLogins)
    throw std::invalid_argument("max_failed_logins must be 1 to 100");
  if (s.session_idle_seconds < 1)
    throw std::invalid_argument("session_idle_seconds must be at least 1");
  if (s.max_password_age_days < 0 || s.max_password_age_days > 100 * 365)
    throw std::invalid_argument("max_password_age_days must be 0 (never) to 36500");
  // Without a mail directory the optional stays empty and deliver() does nothing.
  if (!s.mail_dir.empty()) mail.emplace(s.mail_dir, s.mail_from, s.log);
}

void AccountContext::deliver(Storage &storage) {
  if (mail) mail->deliver_pending(storage, clock->now());
}

void AccountContext::deliver_leftovers(Storage &storage) {
  // Logins that arrive together wait for the first one to finish. If delivery throws, call_once
  // does not count it as done, and the next login tries again.
  std::call_once(leftovers_once_, [&] { deliver(storage); });
}

// The limit itself counts as expired: with 365 days, a password is refused once it is 31536000
// seconds old.
bool AccountContext::is_expired(const Account &account, UnixSeconds now) const {
  return max_password_age_seconds > 0 &&
         now - account.password_changed_at >= max_password_age_seconds;
}

amf::Value refusal(std::string_view error) {
  amf::Object o;
  o.set("error", std::string(error));
  return o;
}

// The answers drive the outer loop, which keeps the order in which they were saved. An answer
// whose question is no longer offered is left out and does not use up the limit.
amf::Array chosen_questions(UnitOfWork &uow, UserId account_id, std::size_t limit) {
  amf::Array chosen;
  const std::vector<SecurityAnswer> answers = uow.security_answers().list(account_id);
  const std::vector<SecurityQuestion> offered = uow.reference().security_questions();
  for (const SecurityAnswer &answer : answers) {
    for (const SecurityQuestion &q : offered) {
      if (q.id != answer.question_id || chosen.dense.size() >= limit) continue;
      amf::Object row;
      row.set("question_id", amf::integer(q.id));
      row.set("question", q.text);
      chosen.dense.push_back(amf::Value(std::move(row)));
    }
  }
  return chosen;
}

amf::Value invalid_login(std::optional<std::string> days_expired) {
  amf::Object o;
  o.set("error", std::string("invalid_login"));
  o.set("locked", false);
  if (days_expired) o.set("days_expired", std::move(*days_expired));
  return o;
}

namespace {

amf::Value road_back_refusal(UnitOfWork &uow, UserId account_id, std::string_view error,
                             bool locked) {
  amf::Object user;
  user.set("user_id", amf::integer(account_id));
  user.set("security_questions", amf::Value(chosen_questions(uow, account_id, 2)));
  amf::Object o;
  o.set("error", std::string(error));
  o.set("locked", locked);
  o.set("user", amf::Value(std::move(user)));
  return o;
}

} // namespace

amf::Value locked_refusal(UnitOfWork &uow, UserId account_id) {
  return road_back_refusal(uow, account_id, "account_locked", true);
}

amf::Value expired_refusal(UnitOfWork &uow, UserId account_id) {
  return road_back_refusal(uow, account_id, "password_expired", false);
}

amf::Value user_record(UnitOfWork &uow, const Account &a) {
  amf::Array chosen = chosen_questions(uow, a.id, std::numeric_limits<std::size_t>::max());
  amf::Object o;
  // Questionnaire fields are held back from the plain copy below and added by put_questionnaire at
  // the end.
  const RecordFields stored = uow.exam_data().load_fields(a.id);
  for (const auto &[name, value] : stored)
    if (!is_questionnaire_field(name)) o.set(name, value);
  for (const auto &[name, value] : derived_fields(stored, a.name))
    o.set(name, value);
  o.set("user_id", amf::integer(a.id));
  o.set("user_email", a.email);
  o.set("email_verified", std::string(a.email_verified ? "1" : "0"));
  // This flag has to be worked out before the next line moves the list away.
  o.set("security_questions_setup", std::string(chosen.dense.empty() ? "0" : "1"));
  o.set("security_questions", amf::Value(std::move(chosen)));
  o.set("is_plus_member", std::string(a.plus_member ? "1" : "0"));
  // The app fetches the stored signature (get-signature.php) only when this is true.
  o.set("signature_exists",
        amf::Value(uow.images().stored_at(a.id, kSignatureImageName).has_value()));
  put_questionnaire(o, stored);
  return o;
}

Fault texts_expected(const Call &call) {
  return Fault{std::string(fault_code::kBadArguments), std::string(call.op.name) + " takes texts",
               ""};
}

// Whole days, rounded down: 86399 seconds give "less than a day", 172799 give "1 day" and 172800
// give "2 days".
std::string age_in_days(UnixSeconds seconds) {
  const UnixSeconds days = seconds / 86400;
  if (days < 1) return "less than a day";
  if (days == 1) return "1 day";
  return std::to_string(days) + " days";
}

} // namespace cvn::service
