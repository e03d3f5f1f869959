#include "app_main.h"

#include "app/app_window.h"
#include "app/driver/script_runner.h"
#include "letters/cvn_clearance.h"
#include "platform/desktop/desktop_billing.h"
#include "platform/desktop/desktop_browser.h"
#include "platform/desktop/desktop_location.h"
#include "platform/desktop/desktop_location_permission.h"
#include "platform/desktop/desktop_photo_picker.h"
#include "platform/desktop/desktop_push.h"
#include "platform/desktop/desktop_text_scale.h"
#include "platform/desktop/encrypted_file_store.h"
#include "platform/desktop/store_key_source.h"
#include "platform/desktop/system_clock.h"
#include "platform/settings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QQuickView>
#include <QShortcut>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

Q_LOGGING_CATEGORY(lcApp, "corvane.app")

namespace cvn {

namespace {
constexpr QSize kPhonePortrait(412, 915);
// Exit status for a command line or settings file that cannot be used.
constexpr int kBadCommandLine = 2;

void print_error(const QString &message) {
  std::fprintf(stderr, "corvane: %s\n", qPrintable(message));
}

// The options QGuiApplication takes out of the command line itself (-platform offscreen,
// -reverse, ...). They are not ours to refuse; without the GUI they do nothing. Their
// values are left as positional arguments, which the app ignores.
bool is_gui_option(const QString &name) {
  static const QStringList kNames = {"platform",      "platformpluginpath",
                                     "platformtheme", "plugin",
                                     "qmljsdebugger", "qwindowgeometry",
                                     "qwindowicon",   "qwindowtitle",
                                     "reverse",       "session",
                                     "display",       "geometry"};
  return kNames.contains(name);
}

QStringList arguments_of(int argc, char **argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i)
    args << QString::fromLocal8Bit(argv[i]);
  return args;
}
} // namespace

int app_main(int argc, char **argv) {
  QCoreApplication::setApplicationName(QStringLiteral("corvane"));
  QCoreApplication::setOrganizationName(QStringLiteral("corvane"));
  QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Corvane: prepare your DOT medical exam."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption config({"c", "config"}, "Read settings from FILE (INI).", "FILE");
  const QCommandLineOption script("script", "Run the test driver script FILE and exit.", "FILE");
  const QCommandLineOption show_settings("print-settings", "Print the settings in force and exit.");
  parser.addOptions({config, script, show_settings});
  // As Qt's own options are written: "-platform" is one option, not -p -l -a ...
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // parse(), not process(): process() needs an application object and exits on its own.
  if (!parser.parse(arguments_of(argc, argv))) {
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty() || !std::all_of(unknown.begin(), unknown.end(), is_gui_option)) {
      print_error(parser.errorText() + QStringLiteral(" (see corvane --help)"));
      return kBadCommandLine;
    }
  }
  if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
    QCoreApplication core(argc, argv); // names the program in the usage line
    std::fputs(qPrintable(parser.helpText()), stdout);
    return 0;
  }
  if (parser.isSet(version)) {
    std::printf("corvane %s\n", CORVANE_VERSION);
    return 0;
  }

  SettingsProblems problems;
  Settings settings = Settings::from_environment(parser.value(config), &problems);
  if (!problems.file_error.isEmpty()) {
    print_error(problems.file_error);
    return kBadCommandLine;
  }
  for (const QString &p : problems.warnings)
    print_error(p);
  if (parser.isSet(show_settings)) {
    std::printf("%s\n", qPrintable(settings.describe()));
    return 0;
  }
  // Nothing runs, and nothing is sent, on an address of the service that is not https.
  if (!problems.refused.isEmpty()) {
    for (const QString &p : problems.refused)
      print_error(p);
    return kBadCommandLine;
  }

  // A script runs headless unless told otherwise; the platform is chosen at construction.
  if (parser.isSet(script) && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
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
  platform::DesktopBrowser browser;
  platform::DesktopPush push;
  // The desktop buys the letters the app sells from the local service's store.
  platform::DesktopBilling billing(cvn_clearance::store_product_ids(), &network,
                                   settings.website_host);
  // The position: fixed, replayed from an NMEA log, or the system's (see the settings).
  platform::DesktopLocationPermission location_permission;
  platform::DesktopLocation location(settings.fixed_position, settings.nmea_log);
  // The desktop has no camera app: the photos of the form are picked from files.
  platform::DesktopPhotoPicker photo_picker;
  AppWindow window(settings,
                   {&store, &clock, &network, &browser, &push, &billing, &location_permission,
                    &location, platform::desktop_text_scale(), &photo_picker},
                   kPhonePortrait);
  QString error;
  if (!window.load(&error)) {
    print_error(QStringLiteral("the layouts could not be loaded:\n") + error);
    return 1;
  }
  photo_picker.show_in(*window.view().engine(), window.view());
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
