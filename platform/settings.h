// The build settings of the app, with compiled-in defaults that point at the local service.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace cvn {

// What loading the settings found wrong.
struct SettingsProblems {
  // The settings file given cannot be used (missing, not a file, unreadable, not INI):
  // nothing should run on such settings. Empty when there is no file or it was read.
  QString file_error;
  // Worth telling, not stopping for: unknown keys, a signing constant of the wrong length.
  QStringList warnings;
  // Values nothing may run on: an address of the service that is not https (see
  // Settings::refused).
  QStringList refused;
};

struct Settings {
  QString gateway_url;      // HTTPS address of the AMF gateway
  QString website_host;     // pages, image scripts and the dashboard banner
  QString maps_host;        // directions pages
  QString federal_form_url; // the federal medical examination report form
  QString signing_constant; // 13 characters shared with the service; never logged
  QString store_public_key; // verifies the app store's purchase receipts
  QString push_app_id;      // the push service's application identifier
  QString ca_file;          // extra trusted certificate authorities (PEM), may be empty
  QString data_dir;         // where the app keeps its encrypted store
  // The desktop's stand-ins for the device's position: "latitude,longitude", or an NMEA
  // log to replay; with neither, the system's position source.
  QString fixed_position;
  QString nmea_log;

  static Settings defaults();

  // Defaults, then the settings file (when given), then the CORVANE_* environment
  // variables. What was wrong goes to `problems`; with a file_error the file's values
  // are not used.
  static Settings load(const QString &file, const std::function<QString(const char *)> &env,
                       SettingsProblems *problems);
  static Settings from_environment(const QString &file, SettingsProblems *problems);

  // Human-readable listing with the signing constant masked.
  QString describe() const;

  // What the app must not run on, one message each: the gateway and the website (its
  // pages and image scripts) are reached over https only, so signed calls, passwords and
  // images never travel in the clear.
  QStringList refused() const;
};

} // namespace cvn
