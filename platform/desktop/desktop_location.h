// The desktop's location service on Qt Positioning: a fixed position from the settings, a
// replay of an NMEA log (a file of GPS sentences, read as a receiver would send them), or
// the system's own position source. Each start replays the log from its beginning, and a
// start that brings no position within kNoFixMs ends with an error rather than waiting on.
#pragma once

#include "platform/location.h"

#include <QObject>
#include <QTimer>
#include <optional>

class QGeoPositionInfoSource;

namespace cvn::platform {

class DesktopLocation final : public QObject, public Location {
  Q_OBJECT
public:
  static constexpr int kNoFixMs = 30'000;

  // `fixed_position` is "latitude,longitude" in degrees; `nmea_log` a file's path. The
  // fixed position wins when both are set; with neither, the system's source is used.
  DesktopLocation(QString fixed_position, QString nmea_log, QObject *parent = nullptr);
  ~DesktopLocation() override;

  void initialise() override;
  bool supported() const override;
  void subscribe(LocationEvents events) override { events_ = std::move(events); }
  void start_monitoring(const LocationRequest &request) override;
  void stop_monitoring() override;

  // "41.8781,-87.6298" as a position; none unless both are numbers within range.
  static std::optional<Position> parse_position(const QString &text);

private:
  void stop_source();
  void report_error(const QString &why);

  QString fixed_position_, nmea_log_;
  LocationEvents events_;
  QGeoPositionInfoSource *source_ = nullptr;
  mutable std::optional<bool> system_source_; // whether the system has a source, once asked
  QTimer no_fix_;
  bool monitoring_ = false;
};

} // namespace cvn::platform
