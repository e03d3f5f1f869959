/*
 * Replaces the network with a list of recorded calls and answers chosen by the test. call() stores
 * the arguments and handlers under one index, and a standing answer for the operation is then
 * passed to reply_to(), which runs the matching handler from a zero timer.
 */
#include "fake_remoting.h"

#include <QTimer>

namespace cvn::net {

FakeRemoting::Answer FakeRemoting::Answer::fault(const std::string &code, const std::string &text) {
  amf::Object body;
  body.set("faultCode", amf::Value(code));
  // Without a text the code is repeated as the message. No faultDetail is set.
  body.set("faultString", amf::Value(text.empty() ? code : text));
  return {Kind::Fault, amf::Value(std::move(body))};
}

std::vector<amf::Value> FakeRemoting::Sent::own_arguments() const {
  if (arguments.size() < 3) return {};
  return {arguments.begin(), arguments.end() - 3};
}

// The header's accessors subtract from an unsigned size, so with fewer than three arguments the
// index can wrap to a huge value; the bound check turns that into an empty text.
std::string FakeRemoting::Sent::text_at(std::size_t i) const {
  if (i >= arguments.size()) return {};
  const auto *s = arguments[i].get<std::string>();
  return s ? *s : std::string();
}

void FakeRemoting::call(const QString &target, std::vector<amf::Value> arguments,
                        CallHandlers handlers) {
  const qsizetype dot = target.indexOf(QLatin1Char('.'));
  // "corvane.login" is recorded as "login"; a target without a dot is kept whole.
  const QString operation = dot < 0 ? target : target.mid(dot + 1);
  if (handlers.sending) handlers.sending();
  sent_.push_back({operation, std::move(arguments), false});
  handlers_.push_back(std::move(handlers));
  if (auto it = standing_.find(operation); it != standing_.end())
    reply_to(sent_.size() - 1, it->second);
}

void FakeRemoting::reply_to(std::size_t index, Answer answer) {
  if (index >= sent_.size() || sent_[index].answered) return;
  // Set now rather than in the timer, so a second answer given before the event loop runs is
  // ignored.
  sent_[index].answered = true;
  // Later, as from the network: the caller finishes what it was doing first.
  QTimer::singleShot(0, this, [this, index, answer = std::move(answer)] {
    if (index >= handlers_.size()) return; // cleared meanwhile
    const CallHandlers &h = handlers_[index];
    switch (answer.kind) {
    case Answer::Kind::Result:
      if (h.result) h.result(answer.body);
      break;
    case Answer::Kind::Fault:
      if (h.fault) h.fault(answer.body);
      break;
    case Answer::Kind::Failure:
      if (h.failure) h.failure({answer.failure_kind, QStringLiteral("answered by the test")});
      break;
    }
  });
}

const FakeRemoting::Sent *FakeRemoting::last(const QString &operation) const {
  for (auto it = sent_.rbegin(); it != sent_.rend(); ++it)
    if (it->operation == operation) return &*it;
  return nullptr;
}

std::size_t FakeRemoting::count(const QString &operation) const {
  std::size_t n = 0;
  for (const Sent &s : sent_)
    n += s.operation == operation;
  return n;
}

} // namespace cvn::net
