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
  // The system's font scale: 1 at the standard text size, 2 at twice it. The guidance
  // screens' text follows it, from 1 up to 2.
  double text_scale = 1.0;
  Camera *camera = nullptr; // none: the device has no camera interface at all
};

} // namespace cvn::platform
