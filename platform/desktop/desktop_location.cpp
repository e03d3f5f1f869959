/*
 * Reports the desktop's position from a fixed setting, a replayed NMEA log or the system's own
 * source. A start ends the previous run, then either queues the fixed position or connects a new
 * source_ and runs it under the no_fix_ limit. Positions and errors go out through events_. Stops,
 * timeouts and source failures all pass through stop_source, which clears monitoring_ so that late
 * answers are dropped.
 */
#include "desktop_location.h"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QLoggingCategory>
#include <QNmeaPositionInfoSource>
#include <QStringList>
#include <cmath>

Q_LOGGING_CATEGORY(lcLocation, "corvane.location")

namespace cvn::platform {

DesktopLocation::DesktopLocation(QString fixed_position, QString nmea_log, QObject *parent)
    : QObject(parent), fixed_position_(std::move(fixed_position)), nmea_log_(std::move(nmea_log)) {
  no_fix_.setSingleShot(true);
  no_fix_.setInterval(kNoFixMs);
  // The source is stopped before the subscriber is told, so an error handler that starts
  // monitoring again is not undone by the stop.
  connect(&no_fix_, &QTimer::timeout, this, [this] {
    stop_source();
    report_error(QStringLiteral("no position within %1 s").arg(kNoFixMs / 1000));
  });
}

DesktopLocation::~DesktopLocation() {
  stop_source();
}

std::optional<Position> DesktopLocation::parse_position(const QString &text) {
  const QStringList parts = text.split(',');
  if (parts.size() != 2) return std::nullopt;
  bool lat_ok = false, lng_ok = false;
  const double lat = parts[0].trimmed().toDouble(&lat_ok);
  const double lng = parts[1].trimmed().toDouble(&lng_ok);
  if (!lat_ok || !lng_ok || !(std::fabs(lat) <= 90) || !(std::fabs(lng) <= 180))
    return std::nullopt;
  return Position{lat, lng};
}

void DesktopLocation::initialise() {
  if (!fixed_position_.isEmpty() && !parse_position(fixed_position_))
    throw PlatformError("the fixed position setting is not \"latitude,longitude\"");
}

bool DesktopLocation::supported() const {
  if (!fixed_position_.isEmpty() || !nmea_log_.isEmpty()) return true;
  // Asking means building a source, so the answer is kept in system_source_ and the probe is
  // dropped at once.
  if (!system_source_) {
    const std::unique_ptr<QGeoPositionInfoSource> probe(
        QGeoPositionInfoSource::createDefaultSource(nullptr));
    system_source_ = probe != nullptr;
  }
  return *system_source_;
}

void DesktopLocation::start_monitoring(const LocationRequest &request) {
  stop_source();
  monitoring_ = true;
  if (!fixed_position_.isEmpty()) {
    const std::optional<Position> fixed = parse_position(fixed_position_);
    if (!fixed) throw PlatformError("the fixed position setting is not \"latitude,longitude\"");
    // From the event loop, as a receiver answers.
    QTimer::singleShot(0, this, [this, at = *fixed] {
      // A stop made before the event loop gets here has cleared monitoring_, and the position is
      // dropped.
      if (monitoring_ && events_.position_updated) events_.position_updated(at);
    });
    return;
  }
  if (!nmea_log_.isEmpty()) {
    auto *file = new QFile(nmea_log_);
    if (!file->open(QIODevice::ReadOnly)) {
      const std::string why = "the NMEA log cannot be read: " + file->errorString().toStdString();
      delete file;
      throw PlatformError(why);
    }
    auto *nmea = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, this);
    // The source now owns the log file, so the deleteLater in stop_source closes and frees both.
    file->setParent(nmea);
    nmea->setDevice(file);
    source_ = nmea;
  } else {
    source_ = QGeoPositionInfoSource::createDefaultSource(this);
    if (!source_) throw PlatformError("this desktop has no position source");
    // A replayed log keeps its own timing: an interval there holds back its first fix.
    source_->setUpdateInterval(request.update_interval_ms);
  }
  source_->setPreferredPositioningMethods(
      request.accuracy == LocationRequest::Accuracy::Best
          ? QGeoPositionInfoSource::AllPositioningMethods
          : QGeoPositionInfoSource::NonSatellitePositioningMethods);
  connect(source_, &QGeoPositionInfoSource::positionUpdated, this,
          [this](const QGeoPositionInfo &info) {
            if (!monitoring_ || !info.isValid()) return;
            // The limit covers only the wait for the first valid fix; an invalid one returns above
            // and leaves the timer running.
            no_fix_.stop();
            const QGeoCoordinate c = info.coordinate();
            if (events_.position_updated) events_.position_updated({c.latitude(), c.longitude()});
          });
  connect(source_, &QGeoPositionInfoSource::errorOccurred, this,
          [this](QGeoPositionInfoSource::Error error) {
            if (!monitoring_) return;
            stop_source();
            report_error(QStringLiteral("the position source failed (error %1)").arg(int(error)));
          });
  // Started ahead of the source, so that a fix arriving during startUpdates finds the timer
  // running and can stop it.
  no_fix_.start();
  source_->startUpdates();
}

void DesktopLocation::stop_monitoring() {
  stop_source();
}

void DesktopLocation::stop_source() {
  monitoring_ = false;
  no_fix_.stop();
  if (!source_) return;
  source_->stopUpdates();
  source_->disconnect(this);
  // Deleted later because this can run inside the source's own errorOccurred signal.
  source_->deleteLater();
  source_ = nullptr;
}

void DesktopLocation::report_error(const QString &why) {
  qCInfo(lcLocation).noquote() << "no position:" << why;
  if (events_.error) events_.error(why);
}

} // namespace cvn::platform
