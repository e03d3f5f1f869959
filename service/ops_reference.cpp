// Reference data every client reads before it has an account: the licence agreement
// and the list of security questions.
#include "service/handlers.h"

namespace cvn::service {
namespace {

HandlerResult get_eula(const Call &call) {
  auto agreement =
      call.storage.read([](UnitOfWork &uow) { return uow.reference().latest_agreement(); });
  if (!agreement)
    return Fault{std::string(fault_code::kServerError), "no agreement is published", ""};
  amf::Object o;
  o.set("version", amf::integer(agreement->version));
  o.set("eula", agreement->text);
  return amf::Value(std::move(o));
}

HandlerResult get_security_questions(const Call &call) {
  amf::Array list;
  auto questions =
      call.storage.read([](UnitOfWork &uow) { return uow.reference().security_questions(); });
  for (const SecurityQuestion &q : questions) {
    amf::Object o;
    o.set("question_id", amf::integer(q.id));
    o.set("question", q.text);
    list.dense.emplace_back(std::move(o));
  }
  return amf::Value(std::move(list));
}

} // namespace

void register_reference_handlers(HandlerTable &table) {
  table.add("get_eula", &get_eula);
  table.add("get_security_questions", &get_security_questions);
}

} // namespace cvn::service
