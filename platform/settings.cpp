/*
 * Builds the settings in layers: built-in defaults, then a settings file, then environment
 * variables, each overriding the one before. The kFields table ties file keys and variables to
 * members, and both load and describe walk it, so one new row makes a setting readable and
 * printable. Problems are collected rather than thrown: an unusable file still yields settings,
 * and the caller learns of it through SettingsProblems.
 */
#include "settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

#ifndef CORVANE_DEFAULT_CA_FILE
// Without a path from the build, ca_file starts out empty.
#define CORVANE_DEFAULT_CA_FILE ""
#endif

namespace cvn {

namespace {
// One row per setting: the name in a settings file, its environment variable, its member.
struct Field {
  const char *file_key;
  const char *env;
  // A pointer to member, so one loop can read or set this field on whichever Settings object it
  // holds.
  QString Settings::*member;
};

const Field kFields[] = {
    {"gateway_url", "CORVANE_GATEWAY_URL", &Settings::gateway_url},
    {"website_host", "CORVANE_WEBSITE_HOST", &Settings::website_host},
    {"maps_host", "CORVANE_MAPS_HOST", &Settings::maps_host},
    {"federal_form_url", "CORVANE_FEDERAL_FORM_URL", &Settings::federal_form_url},
    {"signing_constant", "CORVANE_SIGNING_CONSTANT", &Settings::signing_constant},
    {"store_public_key", "CORVANE_STORE_PUBLIC_KEY", &Settings::store_public_key},
    {"push_app_id", "CORVANE_PUSH_APP_ID", &Settings::push_app_id},
    {"ca_file", "CORVANE_CA_FILE", &Settings::ca_file},
    {"data_dir", "CORVANE_DATA_DIR", &Settings::data_dir},
    {"fixed_position", "CORVANE_FIXED_POSITION", &Settings::fixed_position},
    {"nmea_log", "CORVANE_NMEA_LOG", &Settings::nmea_log},
};
} // namespace

Settings Settings::defaults() {
  Settings s;
  s.website_host = QStringLiteral("https://127.0.0.1:8443");
  // Derived from website_host here, before any override: changing only website_host later leaves
  // the gateway, maps and form addresses on the default host.
  s.gateway_url = s.website_host + QStringLiteral("/amfphp/Amfphp/index.php");
  s.maps_host = s.website_host;
  s.federal_form_url = s.website_host + QStringLiteral("/forms/medical-examination-report.pdf");
  s.signing_constant = QStringLiteral("cvn-local-dev");
  s.store_public_key = QStringLiteral("local-store-public-key");
  s.push_app_id = QStringLiteral("00000000-0000-4000-8000-000000000000");
  s.ca_file = QStringLiteral(CORVANE_DEFAULT_CA_FILE);
  s.data_dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return s;
}

namespace {
// Why `file` cannot be used as a settings file, or an empty text when it can.
QString unusable(const QString &file) {
  const QFileInfo info(file);
  if (!info.exists()) return QStringLiteral("settings file not found: %1").arg(file);
  if (!info.isFile()) return QStringLiteral("settings file is not a file: %1").arg(file);
  // Opened only to learn whether reading works and, if not, the system's reason; the destructor
  // closes it.
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly))
    return QStringLiteral("settings file unreadable: %1: %2").arg(file, f.errorString());
  return {};
}
} // namespace

Settings Settings::load(const QString &file, const std::function<QString(const char *)> &env,
                        SettingsProblems *problems) {
  SettingsProblems found;
  Settings s = defaults();
  // An empty name means no settings file was asked for, which is no error.
  if (!file.isEmpty()) found.file_error = unusable(file);
  if (!file.isEmpty() && found.file_error.isEmpty()) {
    QSettings ini(file, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
      found.file_error = QStringLiteral("settings file unreadable: %1: not an INI file").arg(file);
    } else {
      for (const QString &key : ini.allKeys()) {
        // QSettings reports a key inside a named section as section/key, so such a key matches no
        // row and ends as a warning.
        const auto *field = std::find_if(std::begin(kFields), std::end(kFields),
                                         [&](const Field &f) { return key == f.file_key; });
        if (field == std::end(kFields)) {
          found.warnings << QStringLiteral("unknown setting: %1").arg(key);
          continue;
        }
        s.*(field->member) = ini.value(key).toString();
      }
    }
  }
  for (const Field &f : kFields) {
    const QString value = env(f.env);
    // Null means the variable is unset and keeps the earlier value; a variable set to nothing is
    // empty but not null, so it clears the setting.
    if (!value.isNull()) s.*(f.member) = value;
  }
  // A wrong length only warns and the value stays in use; the default, cvn-local-dev, has exactly
  // 13 characters.
  if (s.signing_constant.size() != 13)
    found.warnings << QStringLiteral("the signing constant should be 13 characters long");
  // Runs after both layers, so it judges the final values.
  found.refused = s.refused();
  if (problems) *problems = std::move(found);
  return s;
}

Settings Settings::from_environment(const QString &file, SettingsProblems *problems) {
  return load(
      file,
      [](const char *name) {
        return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : QString();
      },
      problems);
}

QString Settings::describe() const {
  QStringList lines;
  for (const Field &f : kFields) {
    // Matched by member, not by key text, so renaming the key cannot expose the value.
    const bool secret = f.member == &Settings::signing_constant;
    lines << QStringLiteral("%1=%2").arg(QString::fromLatin1(f.file_key),
                                         secret ? QStringLiteral("(set)") : this->*(f.member));
  }
  return lines.join('\n');
}

QStringList Settings::refused() const {
  QStringList out;
  const std::pair<const char *, const QString *> addresses[] = {{"gateway_url", &gateway_url},
                                                                {"website_host", &website_host}};
  for (const auto &[name, value] : addresses) {
    const QUrl url(*value, QUrl::StrictMode);
    // The host needs its own test: https:index parses as a valid https address with no host.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
      out << QStringLiteral("%1 must be an https:// address, not \"%2\"")
                 .arg(QLatin1String(name), *value);
  }
  return out;
}

} // namespace cvn
