// A Location for tests: records every call and request, can throw from any step, and
// raises the three events when the test says so. With `fix` (or `fail_with`) set, each
// start is answered from the event loop with that position (or that error), as a device
// would answer.
#pragma once

#include "platform/location.h"

#include <QObject>
#include <QTimer>
#include <optional>
#include <vector>

namespace cvn::platform {

class FakeLocation final : public Location {
public:
  void initialise() override {
    log.push_back(QStringLiteral("initialise"));
    if (throw_on_initialise) throw PlatformError("the location service did not start");
  }
  bool supported() const override {
    log.push_back(QStringLiteral("supported"));
    return supported_;
  }
  void subscribe(LocationEvents e) override {
    log.push_back(QStringLiteral("subscribe"));
    events = std::move(e);
  }
  void start_monitoring(const LocationRequest &request) override {
    log.push_back(QStringLiteral("start_monitoring"));
    if (throw_on_start) throw PlatformError("the location service could not start monitoring");
    requests.push_back(request);
    monitoring = true;
    if (fix || fail_with) {
      QTimer::singleShot(0, &guard_, [this] {
        if (!monitoring) return;
        if (fix)
          raise_position(*fix);
        else
          raise_error(*fail_with);
      });
    }
  }
  void stop_monitoring() override {
    log.push_back(QStringLiteral("stop_monitoring"));
    monitoring = false;
  }

  void raise_position(const Position &p) {
    if (events.position_updated) events.position_updated(p);
  }
  void raise_error(const QString &why) {
    if (events.error) events.error(why);
  }
  void raise_authorisation_changed() {
    if (events.authorisation_changed) events.authorisation_changed();
  }

  bool supported_ = true;
  bool throw_on_initialise = false, throw_on_start = false;
  std::optional<Position> fix;
  std::optional<QString> fail_with;

  mutable std::vector<QString> log; // every call, by its name, in order
  std::vector<LocationRequest> requests;
  LocationEvents events;
  bool monitoring = false;

private:
  QObject guard_; // answers go with the fake
};

} // namespace cvn::platform
