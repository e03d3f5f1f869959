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
  static inline const QString kNoConnection =
      QStringLiteral("Corvane can't reach the service. Check your connection and try again.");

  static inline const QString kNotSaved =
      QStringLiteral("Not saved. Check what you typed and save again.");

  explicit cvn_notice(cvn::ScreenContext &context);

  // Shows `text` in the line. A notice about the connection goes at the next reply from
  // the service, and while it shows, another notice waits under it; the close control
  // takes away the one on screen.
  void show_notice(const QString &text, bool about_connection = false);
  // Takes every notice away.
  void hide_notice();

  void secure_connection_refused(const QString &reason) override;
  void service_unreachable() override;
  void service_answered() override;
  void field_refused(const QString &field, const QString &reason) override;

protected:
  void register_buttons() override;

private:
  void dismiss();
  void display();

  QString connection_text_; // about the connection, until the service answers
  QString standing_text_;   // anything else, until dismissed
};
