// The notice line: a non-blocking line along the bottom of the screen that tells the driver
// what the app could not do (a refused secure connection, data it cannot keep).
#pragma once

#include "net/client/reply_routes.h"
#include "shell/screen_controller.h"

class cvn_notice : public cvn::ScreenController, public cvn::net::ConnectionNotices {
  Q_OBJECT
public:
  static inline const QString kInsecureConnection =
      QStringLiteral("Corvane can't make a secure connection to the service.");

  explicit cvn_notice(cvn::ScreenContext &context);

  // Shows `text` in the line, replacing what it said; its close control hides it.
  void show_notice(const QString &text);
  void hide_notice();

  void secure_connection_refused(const QString &reason) override;

protected:
  void register_buttons() override;
};
