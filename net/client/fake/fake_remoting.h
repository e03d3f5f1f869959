// A remoting transport for screen tests: records every call the gateway sends, and answers
// it as the test says, with a result, a fault or a transport failure. Answers arrive when
// the event loop next runs, as a reply from the network would.
#pragma once

#include "net/client/remoting_transport.h"

#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cvn::net {

class FakeRemoting : public QObject, public RemotingTransport {
  Q_OBJECT
public:
  struct Answer {
    enum class Kind { Result, Fault, Failure };
    Kind kind = Kind::Result;
    amf::Value body;

    static Answer result(amf::Value body) { return {Kind::Result, std::move(body)}; }
    // A fault as the service sends one: {faultCode, faultString}.
    static Answer fault(const std::string &code, const std::string &text = {});
    // No reply: a transport failure, or another kind of failure.
    static Answer failure(CallFailure::Kind why = CallFailure::Kind::Transport) {
      Answer a{Kind::Failure, {}};
      a.failure_kind = why;
      return a;
    }
    CallFailure::Kind failure_kind = CallFailure::Kind::Transport;
  };

  // One call as it went out, with its whole argument array.
  struct Sent {
    QString operation; // "login", without the service name
    std::vector<amf::Value> arguments;
    bool answered = false;

    // The operation's own arguments, without the device, client type and hash.
    std::vector<amf::Value> own_arguments() const;
    std::string device_id() const { return text_at(arguments.size() - 3); }
    std::string app_type() const { return text_at(arguments.size() - 2); }
    std::string hash() const { return text_at(arguments.size() - 1); }

  private:
    std::string text_at(std::size_t i) const;
  };

  // Every later call of `operation` gets this answer; the calls of operations without one
  // wait until `reply_to`.
  void answer(const QString &operation, Answer answer) { standing_[operation] = std::move(answer); }
  void forget_answer(const QString &operation) { standing_.erase(operation); }
  // Answers the index-th call sent (once; a second answer is ignored).
  void reply_to(std::size_t index, Answer answer);

  const std::vector<Sent> &sent() const { return sent_; }
  // The latest call of `operation`, or null.
  const Sent *last(const QString &operation) const;
  std::size_t count(const QString &operation) const;
  void clear() {
    sent_.clear();
    handlers_.clear();
  }

  void call(const QString &target, std::vector<amf::Value> arguments,
            CallHandlers handlers) override;

private:
  std::vector<Sent> sent_;
  std::vector<CallHandlers> handlers_;
  std::map<QString, Answer> standing_;
};

} // namespace cvn::net
