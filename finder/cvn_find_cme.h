// Drives the examiner search: the list near a position, its details, calls and directions.
#pragma once

#include "shell/screen_controller.h"

#include "net/client/reply_routes.h"

class cvn_combo;

class cvn_find_cme : public cvn::ScreenController, public cvn::net::FindCmeReplies {
  Q_OBJECT
public:
  explicit cvn_find_cme(cvn::ScreenContext &context);

  // Reply handlers of the gateway.
  void handle_get_cme_list(const amf::Value &reply) override;
  void handle_get_lat_long(const amf::Value &reply) override;

  // The state lists of both change-location panels; the screen manager keeps them equal.
  cvn_combo *statebox, *stateboxMobile;
};
