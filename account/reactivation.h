// The road back into a locked account, on the app's side: the login-locked popup's
// reactivate button has a code e-mailed and opens the verify-email popup; once the code
// is accepted, the reactivate-account popup asks the account's first two security
// questions. The questions and the user id come from the refused login's record.
#pragma once

#include "net/amf/amf_value.h"
#include "shell/control.h"

#include <QObject>
#include <optional>

namespace cvn {

class ScreenContext;

class ReactivationPopups : public QObject {
  Q_OBJECT
public:
  // The questions and the user id come from the user record, which a refused login
  // leaves holding its `user` part.
  ReactivationPopups(ScreenContext &context, QObject *parent);

  void reactivate();
  void submit();
  void cancel();
  void handle_submit_security_answers(const amf::Value &reply);

private:
  void wire();
  // The record's first (0) or second (1) security question; null when it has none.
  const amf::Value *question(std::size_t index) const;
  void set_note(const char *name, bool shown);
  void empty_fields();

  ScreenContext &context_;
  Control landscape_, portrait_;
};

} // namespace cvn
