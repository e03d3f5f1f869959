/*
 * Builds the operation table and puts the session check in front of the handlers that need it. The
 * check is wrapped around a handler at registration, so whoever calls what find() returns gets it
 * without asking. Misuse of the catalogue throws while the table is being built, before a call is
 * served.
 */
#include "service/handlers.h"

#include <algorithm>
#include <stdexcept>

namespace cvn::service {

amf::Value fault_value(const Fault &f) {
  amf::Object o;
  o.set("faultCode", f.code);
  o.set("faultString", f.text);
  o.set("faultDetail", f.detail);
  return o;
}

const amf::Value &Call::arg(std::string_view key) const {
  // Keys and arguments run in parallel, so a key's position is also its argument's; the size test
  // covers a span shorter than the key list.
  auto it = std::find(op.keys.begin(), op.keys.end(), key);
  if (it == op.keys.end() || static_cast<std::size_t>(it - op.keys.begin()) >= args.size())
    throw std::out_of_range(std::string(op.name) + " has no argument " + std::string(key));
  return args[static_cast<std::size_t>(it - op.keys.begin())];
}

void HandlerTable::add(std::string_view operation, Handler handler, Admission admission) {
  const protocol::Operation *op = protocol::find_operation(operation);
  if (!op) throw std::logic_error("no catalogue operation " + std::string(operation));
  const auto has_key = [op](std::string_view key) {
    return std::find(op->keys.begin(), op->keys.end(), key) != op->keys.end();
  };
  if (admission == Admission::SessionOfEmail && (!has_key("user_email") || has_key("user_id")))
    throw std::logic_error(std::string(operation) + " cannot be admitted by its user_email");
  if (admission == Admission::SessionWithOwnEmail &&
      (!has_key("user_email") || !has_key("user_id")))
    throw std::logic_error(std::string(operation) + " names no user_id and user_email");
  // The policy is captured by value because the table is moved after it is built, and a captured
  // table pointer would dangle. Operations that meet neither condition are stored unwrapped.
  if (has_key("user_id") || admission == Admission::SessionOfEmail)
    handler = [policy = sessions_, admission,
               inner = std::move(handler)](const Call &call) -> HandlerResult {
      const Admitted admitted = admit(policy, call, admission);
      if (!admitted) return not_signed_in();
      // The incoming call is const, so the admitted user goes into a copy, which still refers to
      // the same arguments and storage.
      Call admitted_call = call;
      admitted_call.admitted_user = *admitted;
      return inner(admitted_call);
    };
  if (!handlers_.emplace(std::string(operation), std::move(handler)).second)
    throw std::logic_error("handler for " + std::string(operation) + " registered twice");
}

const Handler *HandlerTable::find(std::string_view operation) const {
  auto it = handlers_.find(operation);
  return it == handlers_.end() ? nullptr : &it->second;
}

HandlerTable default_handlers(const HandlerSettings &settings) {
  // The policy must be set before handlers register, since add() copies it into each wrapper.
  HandlerTable table(SessionPolicy{settings.clock, settings.session_idle_seconds});
  register_reference_handlers(table);
  register_account_handlers(table, settings);
  register_finder_handlers(table, settings.places);
  return table;
}

} // namespace cvn::service
