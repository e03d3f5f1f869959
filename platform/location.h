// The device's location service: set up, asked whether there is one, started with a
// request and stopped again. What it finds comes as events on the user interface's thread,
// never from inside the call that started it. Any step may throw PlatformError.
#pragma once

#include "platform/platform_error.h"

#include <QString>
#include <functional>

namespace cvn::platform {

struct LocationRequest {
  enum class Accuracy { Best, Balanced, Low };
  Accuracy accuracy = Accuracy::Best;
  int priority = 1;
  int update_interval_ms = 5000;
  bool operator==(const LocationRequest &) const = default;
};

struct Position {
  double latitude = 0;
  double longitude = 0;
};

// An empty function is an event nobody listens to.
struct LocationEvents {
  std::function<void(const Position &)> position_updated;
  std::function<void(const QString &why)> error;
  std::function<void()> authorisation_changed;
};

class Location {
public:
  virtual ~Location() = default;

  virtual void initialise() = 0;
  virtual bool supported() const = 0;
  // Replaces the listeners of the three events.
  virtual void subscribe(LocationEvents events) = 0;
  // Position updates follow, each one as the service has it, until stop_monitoring.
  virtual void start_monitoring(const LocationRequest &request) = 0;
  virtual void stop_monitoring() = 0;
};

} // namespace cvn::platform
