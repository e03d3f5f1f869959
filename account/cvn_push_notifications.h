// Registers the device for push notifications and tags it with the signed-in user, so
// that notifications can be addressed to a user. Any set-up error leaves the app running
// without push notifications, and nothing is shown.
#pragma once

#include "net/amf/amf_value.h"
#include "shell/screen_controller.h"

class cvn_push_notifications : public cvn::ScreenController {
  Q_OBJECT
public:
  // Sets the device's push service up, when it has one.
  explicit cvn_push_notifications(cvn::ScreenContext &context);

  // Sends the tags user_id ("0" without a record), first_name and last_name of the user
  // record; nothing on a device without push, or one whose set-up failed.
  void set_user_data();

private:
  bool ready_ = false;
};
