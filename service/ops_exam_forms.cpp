// Saving the examination forms: each field is checked (exam_forms.h) before anything is
// stored; the whole form is then stored in one unit of work, its changes go to the
// history, and the reply is the whole updated user record.
#include "service/account_context.h"
#include "service/exam_forms.h"
#include "service/questionnaire.h"

#include <memory>

namespace cvn::service {
namespace {

Handler form_saver(std::shared_ptr<AccountContext> ctx, FormCheck (*check)(const Call &)) {
  return [ctx, check](const Call &call) -> HandlerResult {
    const UserId user = *user_id_value(call.arg("user_id"));
    const FormCheck form = check(call);
    if (form.problem)
      return Fault{std::string(fault_code::kInvalidField),
                   form.problem->field + " " + form.problem->reason, form.problem->field};
    const ChangeSource source{std::string(call.op.name), ctx->clock->now()};
    return call.storage.transaction([&](UnitOfWork &uow) -> HandlerResult {
      const auto account = uow.accounts().find(user);
      if (!account) return not_signed_in();
      uow.exam_data().save_fields(user, form.fields, source);
      return user_record(uow, *account);
    });
  };
}

} // namespace

void register_exam_form_handlers(HandlerTable &table, std::shared_ptr<AccountContext> ctx) {
  table.add("save_personal", form_saver(ctx, &check_personal));
  table.add("save_medical_history", form_saver(ctx, &check_medical_history));
  table.add("save_certification", form_saver(ctx, &check_certification));

  // The questionnaire is saved whole on every tap, fire-and-forget: its reply is not read.
  table.add("save_qa_data", [ctx](const Call &call) -> HandlerResult {
    const UserId user = *user_id_value(call.arg("user_id"));
    const FormCheck form = check_questionnaire(call);
    if (form.problem)
      return Fault{std::string(fault_code::kInvalidField),
                   form.problem->field + " " + form.problem->reason, form.problem->field};
    const ChangeSource source{std::string(call.op.name), ctx->clock->now()};
    call.storage.transaction(
        [&](UnitOfWork &uow) { uow.exam_data().save_fields(user, form.fields, source); });
    return amf::Value(true);
  });
}

} // namespace cvn::service
