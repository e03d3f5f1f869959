// Drives sharing the form with a certified medical examiner through an access code.
#pragma once

#include "exam/share_screen.h"

class cvn_send_to_cme : public cvn::ShareScreen {
  Q_OBJECT
public:
  explicit cvn_send_to_cme(cvn::ScreenContext &context);

protected:
  void share(const cvn::net::RemoteId &user_id, const QString &digits) override;
};
