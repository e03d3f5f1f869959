// The road back into a locked account. The locked login's refusal opens it for the
// device that was refused (ops_login.cpp); that device has the account e-mail it a code
// and types it (ops_accounts.cpp marks the code on the road), then answers the first two
// of the account's security questions here. Right answers unlock the account; the driver
// then signs in again.
#include "service/account_context.h"
#include "service/account_rules.h"

#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cvn::service {
void register_reactivation_handlers(HandlerTable &table, std::shared_ptr<AccountContext> ctx) {
  table.add(
      "submit_security_answers",
      [ctx](const Call &call) -> HandlerResult {
        const UserId user = *user_id_value(call.arg("user_id"));
        const auto q1 = question_id_of(call.arg("question1_id"));
        const auto q2 = question_id_of(call.arg("question2_id"));
        const auto *a1 = call.arg("answer1").get<std::string>();
        const auto *a2 = call.arg("answer2").get<std::string>();
        if (!q1 || !q2 || !a1 || !a2)
          return Fault{std::string(fault_code::kBadArguments),
                       "two question ids and two answers are needed", ""};
        const std::string device(call.device_id);
        const UnixSeconds now = ctx->clock->now();

        // The try is counted before the answers are checked, so answers sent side by side
        // cannot get past the cap.
        struct Step {
          std::string refusal;
          std::vector<SecurityAnswer> answers;
        };
        const Step step = call.storage.transaction([&](UnitOfWork &uow) -> Step {
          const auto road = uow.reactivations().find(user, device);
          if (!road || now >= road->expires_at || !road->code_verified)
            return {"verification_required", {}};
          if (road->tries >= kReactivationTries) return {"invalid_security_answers", {}};
          uow.reactivations().count_try(user, device);
          return {"", uow.security_answers().list(user)};
        });
        if (!step.refusal.empty()) return refusal(step.refusal);

        // The first two chosen questions, in their order, and both answers right. Both
        // answers are checked whatever the first gives.
        bool right = step.answers.size() >= 2 && step.answers[0].question_id == *q1 &&
                     step.answers[1].question_id == *q2;
        for (std::size_t k = 0; k < 2; ++k) {
          const std::string typed = folded_answer(k == 0 ? *a1 : *a2);
          if (step.answers.size() > k && !typed.empty() && typed.size() <= kMaxAnswerBytes)
            right = ctx->hasher.verify(step.answers[k].answer_hash, typed) && right;
          else
            right = false;
        }
        if (!right) return refusal("invalid_security_answers");
        call.storage.transaction([&](UnitOfWork &uow) {
          uow.accounts().clear_failed_logins(user);
          uow.reactivations().close_all(user);
        });
        return amf::Value(true);
      },
      Admission::SessionOrReactivation);
}

} // namespace cvn::service
