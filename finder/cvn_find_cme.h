// Drives the examiner search: the list near a position, its details, calls and directions.
#pragma once

#include "shell/screen_controller.h"

#include "net/client/amf_qt.h"

class cvn_combo;

class cvn_find_cme : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_find_cme(app_root &root);

  // Reply handlers of the gateway.
  Q_INVOKABLE void handle_get_cme_list(const amf::Value &reply);
  Q_INVOKABLE void handle_get_lat_long(const amf::Value &reply);

  // The state lists of both change-location panels; the screen manager keeps them equal.
  cvn_combo *statebox, *stateboxMobile;
};
