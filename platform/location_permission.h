// The device's permission service, for the fine location permission: set up, asked whether
// it exists at all, told which permission the app wants, asked for the status, and asked to
// put the question to the user. A change of the status comes as an event on the user
// interface's thread. Any step may throw PlatformError.
#pragma once

#include "platform/platform_error.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace cvn::platform {

enum class PermissionStatus {
  NotDetermined, // never asked
  ShouldExplain, // asked and refused once: ask again, saying why
  Authorised,
  Denied,
  Restricted, // the device's owner does not allow it
  Unknown,    // anything else the service reports
};

// The permission the examiner search asks for.
inline const QString kFineLocationPermission =
    QStringLiteral("android.permission.ACCESS_FINE_LOCATION");

class LocationPermission {
public:
  virtual ~LocationPermission() = default;

  virtual void initialise() = 0;
  virtual bool supported() const = 0;
  // The permissions that status() and request_access() are about.
  virtual void set_permissions(const QStringList &permissions) = 0;
  virtual PermissionStatus status() const = 0;
  // Puts the question to the user; the answer comes as a status change.
  virtual void request_access() = 0;
  // Replaces the listener of status changes (an empty function: nobody listens).
  virtual void on_status_changed(std::function<void()> changed) = 0;
};

} // namespace cvn::platform
