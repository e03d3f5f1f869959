// Where the gateway's calls go: the remoting connection over HTTPS, or a fake in tests.
#pragma once

#include "net/amf/amf_value.h"

#include <QString>
#include <functional>
#include <vector>

namespace cvn::net {

// Why a call got no reply.
struct CallFailure {
  enum class Kind {
    Transport,   // no connection, a broken or unreadable reply
    Deadline,    // the whole transfer took longer than its deadline
    Certificate, // the service's certificate was refused
    Insecure,    // the address is not https: nothing was sent
    Encoding,    // the arguments cannot be carried by the format: nothing was sent
  };
  Kind kind = Kind::Transport;
  QString reason; // for the log; never holds an argument value
};

// How one call ends: exactly one of the first three runs, later, on the UI thread.
struct CallHandlers {
  std::function<void(const amf::Value &)> result;   // the service's result
  std::function<void(const amf::Value &)> fault;    // the service's fault
  std::function<void(const CallFailure &)> failure; // no reply
  // Runs at once, just before the call goes out; not at all for a call that cannot be
  // encoded, which sends nothing.
  std::function<void()> sending = {};
};

class RemotingTransport {
public:
  virtual ~RemotingTransport() = default;
  // `target` is "service.operation"; `arguments` go out as the request's argument array.
  virtual void call(const QString &target, std::vector<amf::Value> arguments,
                    CallHandlers handlers) = 0;
};

} // namespace cvn::net
