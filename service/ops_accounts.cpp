// Accounts: registration, e-mail verification, login and logout. Sessions (sessions.h)
// start here; the handler table checks them for every operation that names a user_id.
#include "service/account_rules.h"
#include "service/handlers.h"
#include "service/mail_drop.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace cvn::service {
namespace {

inline constexpr int kMostFailedLogins = 100;

struct AccountContext {
  explicit AccountContext(const HandlerSettings &s)
      : clock(s.clock ? s.clock : system_time()), hasher(s.password_cost),
        max_failed_logins(s.max_failed_logins) {
    if (max_failed_logins < 1 || max_failed_logins > kMostFailedLogins)
      throw std::invalid_argument("max_failed_logins must be 1 to 100");
    if (s.session_idle_seconds < 1)
      throw std::invalid_argument("session_idle_seconds must be at least 1");
    if (!s.mail_dir.empty()) mail.emplace(s.mail_dir, s.mail_from, s.log);
  }
  std::shared_ptr<const TimeSource> clock;
  PasswordHasher hasher;
  int max_failed_logins;
  std::optional<MailDrop> mail;

  std::once_flag leftovers_once;

  void deliver(Storage &storage) {
    if (mail) mail->deliver_pending(storage, clock->now());
  }
  // Messages a stopped service left pending go out with the first login of this one.
  void deliver_leftovers(Storage &storage) {
    std::call_once(leftovers_once, [&] { deliver(storage); });
  }
};

amf::Value refusal(std::string_view error) {
  amf::Object o;
  o.set("error", std::string(error));
  return o;
}

// The account's chosen questions, with their texts, in the order they were saved; at most
// `limit` of them.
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

// A refused login: the same shape for an unknown address and a wrong password.
amf::Value login_refusal(bool locked) {
  amf::Object o;
  o.set("error", std::string(locked ? "account_locked" : "invalid_login"));
  o.set("locked", locked);
  return o;
}

// A locked account's refusal also names what the reactivation road asks: the user id and
// the first two chosen questions. No personal or medical field goes with it.
amf::Value locked_refusal(UnitOfWork &uow, UserId account_id) {
  amf::Object user;
  user.set("user_id", amf::integer(account_id));
  user.set("security_questions", amf::Value(chosen_questions(uow, account_id, 2)));
  amf::Object o;
  o.set("error", std::string("account_locked"));
  o.set("locked", true);
  o.set("user", amf::Value(std::move(user)));
  return o;
}

// A question id of a call: a whole number, or the text of one.
std::optional<int> question_id_of(const amf::Value &v) {
  if (const auto *i = v.get<std::int32_t>()) return *i;
  if (const auto *d = v.get<double>(); d && *d == static_cast<double>(static_cast<int>(*d)))
    return static_cast<int>(*d);
  if (const auto *s = v.get<std::string>()) {
    int id = 0;
    const auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), id);
    if (ec == std::errc() && end == s->data() + s->size()) return id;
  }
  return std::nullopt;
}

Fault texts_expected(const Call &call) {
  return Fault{std::string(fault_code::kBadArguments), std::string(call.op.name) + " takes texts",
               ""};
}

// The user record of a login reply, with the fields the service keeps so far; the
// examination fields saved for the user come along under their own names.
amf::Value user_record(UnitOfWork &uow, const Account &a) {
  amf::Array chosen = chosen_questions(uow, a.id, std::numeric_limits<std::size_t>::max());
  amf::Object o;
  for (const auto &[name, value] : uow.exam_data().load_fields(a.id))
    o.set(name, value);
  o.set("user_id", amf::integer(a.id));
  o.set("user_email", a.email);
  o.set("full_name", a.name);
  o.set("email_verified", std::string(a.email_verified ? "1" : "0"));
  o.set("security_questions_setup", std::string(chosen.dense.empty() ? "0" : "1"));
  o.set("security_questions", amf::Value(std::move(chosen)));
  o.set("answers", amf::Array{});
  o.set("answer_details", amf::Array{});
  return o;
}

} // namespace

void register_account_handlers(HandlerTable &table, const HandlerSettings &settings) {
  auto ctx = std::make_shared<AccountContext>(settings);

  table.add("register", [ctx](const Call &call) -> HandlerResult {
    const auto *name = call.arg("name").get<std::string>();
    const auto *email = call.arg("email").get<std::string>();
    const auto *password = call.arg("password").get<std::string>();
    if (!name || !email || !password) return texts_expected(call);
    if (!is_acceptable_email(*email)) return refusal("invalid_email");
    if (!is_acceptable_new_password(*password)) return refusal("invalid_password");
    if (name->size() > kMaxNameBytes)
      return Fault{std::string(fault_code::kBadArguments), "the name is too long", ""};

    const std::string hash = ctx->hasher.hash(*password);
    const UnixSeconds now = ctx->clock->now();
    const std::string device(call.device_id);
    amf::Value reply = call.storage.transaction([&](UnitOfWork &uow) {
      const auto id = uow.accounts().create({*name, *email, hash, now});
      if (!id) return refusal("duplicate_email");
      const Account account = *uow.accounts().find(*id);
      queue_new_code(uow, account, now);
      uow.sessions().start(*id, device, now);
      return user_record(uow, account);
    });
    ctx->deliver(call.storage);
    return reply;
  });

  table.add("login", [ctx](const Call &call) -> HandlerResult {
    const auto *username = call.arg("username").get<std::string>();
    const auto *password = call.arg("password").get<std::string>();
    if (!username || !password) return texts_expected(call);
    ctx->deliver_leftovers(call.storage);
    // An unknown address costs one hash check too, and gets the refusal of a wrong
    // password. A locked account is refused even with the right one, after the check.
    auto account =
        call.storage.read([&](UnitOfWork &uow) { return uow.accounts().find_by_email(*username); });
    if (!account) {
      ctx->hasher.verify_nothing(*password);
      // The write transaction a wrong password takes (no account has id 0).
      call.storage.transaction([](UnitOfWork &uow) { uow.accounts().count_failed_login(0); });
      return login_refusal(false);
    }
    const bool right = ctx->hasher.verify(account->password_hash, *password);
    const UnixSeconds now = ctx->clock->now();
    const std::string device(call.device_id);
    return call.storage.transaction([&](UnitOfWork &uow) {
      if (!right) {
        if (uow.accounts().count_failed_login(account->id) < ctx->max_failed_logins)
          return login_refusal(false);
        return locked_refusal(uow, account->id);
      }
      const auto current = uow.accounts().find(account->id);
      if (!current) return login_refusal(false);
      if (current->failed_logins >= ctx->max_failed_logins) return locked_refusal(uow, account->id);
      uow.accounts().clear_failed_logins(account->id);
      uow.sessions().start(account->id, device, now);
      return user_record(uow, *current);
    });
  });

  table.add("save_security_answers", [ctx](const Call &call) -> HandlerResult {
    const UserId user = *user_id_value(call.arg("user_id"));
    auto bad = [](const char *why) {
      return Fault{std::string(fault_code::kBadArguments), why, ""};
    };
    std::vector<SecurityAnswer> answers;
    for (int k = 1; k <= 3; ++k) {
      const auto id = question_id_of(call.arg("q" + std::to_string(k)));
      const auto *answer = call.arg("a" + std::to_string(k)).get<std::string>();
      if (!id || !answer) return bad("three question ids and three answers are needed");
      const std::string folded = folded_answer(*answer);
      if (folded.empty() || folded.size() > kMaxAnswerBytes)
        return bad("each answer must be filled in, and short");
      for (const SecurityAnswer &earlier : answers)
        if (earlier.question_id == *id) return bad("the three questions must differ");
      answers.push_back({k, *id, folded});
    }
    std::vector<int> offered;
    for (const SecurityQuestion &q :
         call.storage.read([](UnitOfWork &uow) { return uow.reference().security_questions(); }))
      offered.push_back(q.id);
    for (const SecurityAnswer &a : answers)
      if (std::find(offered.begin(), offered.end(), a.question_id) == offered.end())
        return bad("a question the service does not offer");
    // Hashed outside the unit of work: each takes a while, and nothing needs to wait for it.
    for (SecurityAnswer &a : answers)
      a.answer_hash = ctx->hasher.hash(a.answer_hash);
    call.storage.transaction(
        [&](UnitOfWork &uow) { uow.security_answers().replace(user, answers); });
    return amf::Value(true);
  });

  table.add("logout", [](const Call &call) -> HandlerResult {
    const UserId user = *user_id_value(call.arg("user_id"));
    const std::string device(call.device_id);
    call.storage.transaction([&](UnitOfWork &uow) { uow.sessions().end(user, device); });
    return amf::Value(true);
  });

  table.add("submit_email_verification", [ctx](const Call &call) -> HandlerResult {
    const UserId user = *user_id_value(call.arg("user_id"));
    const std::string typed = code_text(call.arg("verification_code"));
    const UnixSeconds now = ctx->clock->now();
    return call.storage.transaction([&](UnitOfWork &uow) -> amf::Value {
      if (check_code(uow, user, typed, now) != CodeCheck::Accepted) return refusal("invalid_code");
      uow.accounts().mark_email_verified(user);
      amf::Object o;
      o.set("email_verified", std::string("1"));
      o.set("security_questions_setup",
            std::string(uow.security_answers().list(user).empty() ? "0" : "1"));
      return o;
    });
  });

  table.add("send_verification_email", [ctx](const Call &call) -> HandlerResult {
    const UserId user = *user_id_value(call.arg("user_id"));
    const UnixSeconds now = ctx->clock->now();
    const bool sent = call.storage.transaction([&](UnitOfWork &uow) {
      const auto account = uow.accounts().find(user);
      if (!account || !may_send_code(uow, *account, now)) return false;
      queue_new_code(uow, *account, now);
      return true;
    });
    ctx->deliver(call.storage);
    if (sent) return amf::Value(true);
    // A fault, not a result: the app reads no field of this reply, and a result would
    // read as "a new code was sent".
    return Fault{std::string(fault_code::kTooManyCodes), "too many codes for this address", ""};
  });
}

} // namespace cvn::service
