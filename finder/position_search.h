// Finding where the device is, once: the location permission first (asked for when it has
// not been given yet), then one position from the location service. The outcome is one of
// two calls: `found` with the first position, or `failed` when the permission is refused
// or restricted, a service is missing or not supported, or any step fails.
#pragma once

#include "platform/location.h"
#include "platform/location_permission.h"

#include <QObject>
#include <functional>

namespace cvn::finder {

class PositionSearch : public QObject {
  Q_OBJECT
public:
  PositionSearch(platform::LocationPermission *permission, platform::Location *location,
                 std::function<void(const platform::Position &)> found,
                 std::function<void()> failed, QObject *parent = nullptr);
  ~PositionSearch() override;

  // Checks the permission, then takes the current position.
  void start();
  // Takes the current position without checking the permission again.
  void take_current_position();
  // Ends a search under way without an outcome: neither call comes for it.
  void cancel();
  // Whether a search is under way (waiting for the permission or for a position).
  bool searching() const { return state_ != State::Idle; }

private:
  enum class State { Idle, AwaitingPermission, AwaitingPosition };
  // Acts on the permission's status; `asked` when this follows a status change.
  void check_status();
  void status_changed();
  void position_updated(const platform::Position &at);
  void fail();
  void stop_location();

  platform::LocationPermission *permission_;
  platform::Location *location_;
  std::function<void(const platform::Position &)> found_;
  std::function<void()> failed_;
  State state_ = State::Idle;
  bool requesting_ = false; // inside request_access, whose answer may come at once
};

} // namespace cvn::finder
