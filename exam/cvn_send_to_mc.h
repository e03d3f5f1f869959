// Drives sharing the form with the driver's motor carrier through an access code.
#pragma once

#include "exam/share_screen.h"

class cvn_send_to_mc : public cvn::ShareScreen {
  Q_OBJECT
public:
  explicit cvn_send_to_mc(cvn::ScreenContext &context);

protected:
  void share(const cvn::net::RemoteId &user_id, const QString &digits) override;
  // The screen comes to the front with its code, even when the driver moved on meanwhile.
  void code_shown() override;
};
