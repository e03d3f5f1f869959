// Offers the licence agreement when the service's version is newer than the accepted one,
// and stores the version the user accepts by closing it.
#pragma once

#include "net/client/reply_routes.h"
#include "shell/screen_controller.h"

class cvn_eula : public cvn::ScreenController, public cvn::net::EulaReplies {
  Q_OBJECT
public:
  explicit cvn_eula(cvn::ScreenContext &context);

  // Keeps the accepted version and asks the service for the current agreement.
  void maybe_load(double accepted_version);
  void handle_get_eula(const amf::Value &reply) override;

  double accepted_version() const { return accepted_version_; }
  double offered_version() const { return offered_version_; }

protected:
  void register_buttons() override;

private:
  void close();

  double accepted_version_ = 0;
  double offered_version_ = 0;
};
