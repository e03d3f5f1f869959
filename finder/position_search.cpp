#include "position_search.h"

#include <QLoggingCategory>
#include <QTimer>
#include <cmath>
#include <exception>

Q_LOGGING_CATEGORY(lcFinder, "corvane.finder")

namespace cvn::finder {

using platform::PermissionStatus;

PositionSearch::PositionSearch(platform::LocationPermission *permission,
                               platform::Location *location,
                               std::function<void(const platform::Position &)> found,
                               std::function<void()> failed, QObject *parent)
    : QObject(parent), permission_(permission), location_(location), found_(std::move(found)),
      failed_(std::move(failed)) {}

PositionSearch::~PositionSearch() {
  if (permission_) permission_->on_status_changed({});
  if (location_ && state_ == State::AwaitingPosition) {
    try {
      location_->stop_monitoring();
    } catch (const std::exception &) {
    }
    location_->subscribe({});
  }
}

void PositionSearch::start() {
  stop_location();
  state_ = State::AwaitingPermission;
  try {
    // Without a permission service there is no way to the position: the driver is told
    // at once and searches by city instead of waiting for an answer that cannot come.
    if (!permission_) return fail();
    permission_->initialise();
    if (!permission_->supported()) return fail();
    permission_->set_permissions({platform::kFineLocationPermission});
    permission_->on_status_changed([this] { status_changed(); });
    check_status();
  } catch (const std::exception &e) {
    qCInfo(lcFinder) << "location permission:" << e.what();
    fail();
  }
}

void PositionSearch::status_changed() {
  if (state_ != State::AwaitingPermission) return;
  if (requesting_) {
    // Answered from inside the request: acted on from the event loop, so that a service
    // that answers every request at once cannot recurse without end.
    QTimer::singleShot(0, this, [this] { status_changed(); });
    return;
  }
  try {
    check_status();
  } catch (const std::exception &e) {
    qCInfo(lcFinder) << "location permission:" << e.what();
    fail();
  }
}

void PositionSearch::check_status() {
  switch (permission_->status()) {
  case PermissionStatus::NotDetermined:
  case PermissionStatus::ShouldExplain:
    // The answer comes as a status change.
    requesting_ = true;
    try {
      permission_->request_access();
    } catch (...) {
      requesting_ = false;
      throw;
    }
    requesting_ = false;
    return;
  case PermissionStatus::Authorised:
    take_current_position();
    return;
  case PermissionStatus::Denied:
  case PermissionStatus::Restricted:
  case PermissionStatus::Unknown:
    break;
  }
  fail();
}

void PositionSearch::take_current_position() {
  stop_location();
  state_ = State::AwaitingPosition;
  if (permission_) permission_->on_status_changed({});
  try {
    if (!location_ || !location_->supported()) return fail();
    location_->initialise();
    platform::LocationEvents events;
    events.position_updated = [this](const platform::Position &at) { position_updated(at); };
    events.error = [this](const QString &why) {
      if (state_ != State::AwaitingPosition) return;
      qCInfo(lcFinder).noquote() << "location:" << why;
      stop_location();
      fail();
    };
    // The permission was taken back, or given: asked again as after a status change.
    events.authorisation_changed = [this] {
      if (state_ != State::AwaitingPosition) return;
      stop_location();
      start();
    };
    location_->subscribe(std::move(events));
    location_->start_monitoring({});
  } catch (const std::exception &e) {
    qCInfo(lcFinder) << "location:" << e.what();
    fail();
  }
}

void PositionSearch::position_updated(const platform::Position &at) {
  if (state_ != State::AwaitingPosition) return;
  // One fix is all a search needs.
  stop_location();
  if (!std::isfinite(at.latitude) || !std::isfinite(at.longitude)) {
    qCInfo(lcFinder) << "location: the service reported no number";
    return fail();
  }
  found_(at);
}

void PositionSearch::cancel() {
  stop_location();
  state_ = State::Idle;
  if (permission_) permission_->on_status_changed({});
}

void PositionSearch::stop_location() {
  if (state_ != State::AwaitingPosition || !location_) return;
  state_ = State::Idle;
  try {
    location_->stop_monitoring();
  } catch (const std::exception &e) {
    qCInfo(lcFinder) << "location:" << e.what();
  }
}

void PositionSearch::fail() {
  state_ = State::Idle;
  if (permission_) permission_->on_status_changed({});
  failed_();
}

} // namespace cvn::finder
