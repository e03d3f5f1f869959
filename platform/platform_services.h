// The platform services the app is assembled with: desktop ones in main, fakes in tests.
#pragma once

class QNetworkAccessManager;

namespace cvn::platform {

class Billing;
class Browser;
class Camera;
class Clock;
class Location;
class LocationPermission;
class Push;
class SecureStore;

// Non-owning handles; whoever assembles the app keeps the services alive.
struct PlatformServices {
  SecureStore *secure_store = nullptr;
  Clock *clock = nullptr;
  QNetworkAccessManager *network = nullptr;
  Browser *browser = nullptr;
  Push *push = nullptr;       // none: the device has no push service
  Billing *billing = nullptr; // none: the device cannot buy from the store
  // None: the device has no such service, and the examiner search says it cannot find
  // the position.
  LocationPermission *location_permission = nullptr;
  Location *location = nullptr;
  Camera *camera = nullptr; // none: the device has no camera interface at all
};

} // namespace cvn::platform
