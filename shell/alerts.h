// Drives the alert box: a title, a formatted message and a close button.
#pragma once

#include "shell/screen_controller.h"

class alerts : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit alerts(cvn::ScreenContext &context);
  // Opens the alert popup (closing any other) with a plain title and a formatted message.
  Q_INVOKABLE void showalert(const QString &title, const QString &message);

protected:
  void register_buttons() override;
};
