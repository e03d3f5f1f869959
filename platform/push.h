// The device's push notification service, behind one interface: whether the device has
// one, setting it up for the app's push provider, and tagging the device so that
// notifications can be addressed to a user. The app takes no action when a notification
// arrives; the system shows it.
#pragma once

#include <QString>
#include <map>

namespace cvn::platform {

struct PushSetup {
  QString app_id;                 // the provider's application identifier (a UUID)
  bool show_in_foreground = true; // notifications show while the app is open too
};

class Push {
public:
  using Tags = std::map<QString, QString>;
  virtual ~Push() = default;

  virtual bool supported() const = 0;
  // Sets the service up; throws std::runtime_error when it cannot (the app then runs on
  // without push notifications).
  virtual void set_up(const PushSetup &setup) = 0;
  // Replaces the device's tags; reports nothing back.
  virtual void send_tags(const Tags &tags) = 0;
};

// A provider's application identifier: five groups of hexadecimal digits of 8, 4, 4, 4 and
// 12, joined by hyphens.
bool is_push_app_id(const QString &id);

} // namespace cvn::platform
