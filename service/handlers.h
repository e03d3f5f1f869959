// The table of operation handlers the gateway dispatches verified calls to.
#pragma once

#include "service/fault.h"
#include "service/storage.h"

#include "net/amf/amf_value.h"
#include "net/protocol/catalogue.h"

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cvn::service {

// One call whose arguments and signature the gateway has already checked.
struct Call {
  const protocol::Operation &op;
  std::span<const amf::Value> args; // the operation's own arguments, in key order
  std::string_view device_id;
  // The data: a handler opens one unit of work (storage.transaction or storage.read)
  // for what must change together, so a throw leaves nothing half-written.
  Storage &storage;

  // The argument with this catalogue key; throws std::out_of_range for a key the
  // operation does not have (a handler bug, answered as server_error).
  const amf::Value &arg(std::string_view key) const;
};

// A handler answers a result or a Fault. It may throw: the client then gets a plain
// server_error and the exception's text goes to the request log, so that text must
// never carry an argument value, password or device id.
using HandlerResult = std::variant<amf::Value, Fault>;
using Handler = std::function<HandlerResult(const Call &)>;

// Handlers by operation name. Operations with no handler answer not_implemented.
class HandlerTable {
public:
  // Registers the handler of a catalogue operation; throws std::logic_error for a
  // name outside the catalogue or one registered twice.
  void add(std::string_view operation, Handler handler);
  const Handler *find(std::string_view operation) const;

private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

// Each operation group registers its handlers in its own file.
void register_reference_handlers(HandlerTable &table);

// The table with every group's handlers.
HandlerTable default_handlers();

} // namespace cvn::service
