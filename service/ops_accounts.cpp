// Accounts: registration, e-mail verification and the security answers; the login road
// and the road back into a locked account have files of their own. Sessions (sessions.h)
// start at registration and login; the handler table checks them for every operation
// that names a user_id.
#include "service/account_context.h"
#include "service/account_rules.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>

namespace cvn::service {
void register_registration_handlers(HandlerTable &table, std::shared_ptr<AccountContext> ctx) {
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

  // Also a step of the road back into a locked account (ops_reactivation.cpp): a code
  // accepted there is marked on that road.
  table.add(
      "submit_email_verification",
      [ctx](const Call &call) -> HandlerResult {
        const UserId user = *user_id_value(call.arg("user_id"));
        const std::string typed = code_text(call.arg("verification_code"));
        const std::string device(call.device_id);
        const UnixSeconds now = ctx->clock->now();
        return call.storage.transaction([&](UnitOfWork &uow) -> amf::Value {
          if (check_code(uow, user, typed, now) != CodeCheck::Accepted)
            return refusal("invalid_code");
          uow.accounts().mark_email_verified(user);
          if (uow.reactivations().find(user, device))
            uow.reactivations().mark_code_verified(user, device);
          amf::Object o;
          o.set("email_verified", std::string("1"));
          o.set("security_questions_setup",
                std::string(uow.security_answers().list(user).empty() ? "0" : "1"));
          return o;
        });
      },
      Admission::SessionOrReactivation);

  table.add(
      "send_verification_email",
      [ctx](const Call &call) -> HandlerResult {
        const UserId user = *user_id_value(call.arg("user_id"));
        const UnixSeconds now = ctx->clock->now();
        const bool sent = call.storage.transaction([&](UnitOfWork &uow) {
          const auto account = uow.accounts().find(user);
          if (!account || !may_send_code(uow, *account, now)) return false;
          const bool locked = account->failed_logins >= ctx->max_failed_logins;
          queue_new_code(uow, *account, now,
                         locked ? "unlock your account" : "verify your e-mail address");
          return true;
        });
        ctx->deliver(call.storage);
        if (sent) return amf::Value(true);
        // A fault, not a result: the app reads no field of this reply, and a result would
        // read as "a new code was sent".
        return Fault{std::string(fault_code::kTooManyCodes), "too many codes for this address", ""};
      },
      Admission::SessionOrReactivation);
}

void register_account_handlers(HandlerTable &table, const HandlerSettings &settings) {
  auto ctx = std::make_shared<AccountContext>(settings);
  register_registration_handlers(table, ctx);
  register_login_handlers(table, ctx);
  register_reactivation_handlers(table, ctx);
  register_exam_form_handlers(table, ctx);
  register_letter_handlers(table, ctx);
  register_share_handlers(table, ctx);
}

} // namespace cvn::service
