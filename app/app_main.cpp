#include "app_main.h"

#include "app/app_window.h"
#include "app/driver/script_runner.h"
#include "platform/settings.h"
#include "platform/desktop/encrypted_file_store.h"
#include "platform/desktop/store_key_source.h"
#include "platform/desktop/system_clock.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QQuickView>
#include <QShortcut>
#include <QStandardPaths>
#include <cstdio>

Q_LOGGING_CATEGORY(lcApp, "corvane.app")

namespace cvn {

namespace {
constexpr QSize kPhonePortrait(412, 915);

void print_error(const QString &message) { std::fprintf(stderr, "corvane: %s\n", qPrintable(message)); }
} // namespace

int app_main(QGuiApplication &app) {
  QGuiApplication::setApplicationName(QStringLiteral("corvane"));
  QGuiApplication::setOrganizationName(QStringLiteral("corvane"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Corvane: prepare your DOT medical exam."));
  parser.addHelpOption();
  const QCommandLineOption config({"c", "config"}, "Read settings from FILE (INI).", "FILE");
  const QCommandLineOption script("script", "Run the test driver script FILE and exit.", "FILE");
  const QCommandLineOption show_settings("print-settings", "Print the settings in force and exit.");
  parser.addOptions({config, script, show_settings});
  parser.process(app);

  QStringList problems;
  Settings settings = Settings::from_environment(parser.value(config), &problems);
  for (const QString &p : problems) print_error(p);
  if (parser.isSet(show_settings)) {
    std::printf("%s\n", qPrintable(settings.describe()));
    return 0;
  }
  if (parser.isSet(script)) return run_driver_script(settings, parser.value(script));

  load_bundled_fonts();
  if (!settings.ca_file.isEmpty()) {
    QString error;
    if (!trust_certificate_file(settings.ca_file, &error)) print_error(error);
  }

  QDir().mkpath(settings.data_dir);
  platform::DesktopKeySource keys(
      QStringLiteral("corvane"),
      QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/keys/store.key");
  platform::EncryptedFileStore store(settings.data_dir + "/secure-store.bin", keys);
  platform::SystemClock clock;
  QNetworkAccessManager network;
  AppWindow window(settings, {&store, &clock, &network}, kPhonePortrait);
  QString error;
  if (!window.load(&error)) {
    print_error(QStringLiteral("the layouts could not be loaded:\n") + error);
    return 1;
  }
  // Ctrl+R turns the phone: width and height swap, which the app sees as a rotation.
  QShortcut rotate(QKeySequence(Qt::CTRL | Qt::Key_R), &window.view());
  QObject::connect(&rotate, &QShortcut::activated, [&window] {
    QQuickView &view = window.view();
    view.resize(view.height(), view.width());
  });
  window.view().show();
  window.start();
  return app.exec();
}

} // namespace cvn
