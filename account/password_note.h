// The password note of an account form: five rule rows, each unmet (look 1) or met
// (look 2), in both layouts of the form.
#pragma once

#include "account/account_rules.h"
#include "shell/control.h"

namespace cvn {

class PasswordNote {
public:
  PasswordNote(Control landscape_layout, Control portrait_layout)
      : landscape_(landscape_layout), portrait_(portrait_layout) {}

  void show(bool shown);
  // Every row unmet.
  void reset();
  // Marks each row by the rules of `password`, and returns them.
  PasswordRules mark(const QString &password);

private:
  Control landscape_, portrait_;
};

} // namespace cvn
