// The main of the GoogleTest binaries that need a Qt GUI application: offscreen, with the
// app's fonts, in UTC, and with Qt's standard paths pointed at test locations.
#include "app/app_window.h"
#include "tests/support/openssl_at_exit.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <time.h>

int main(int argc, char **argv) {
  cvn::testing::start_openssl_without_exit_handler();
  ::testing::InitGoogleTest(&argc, argv);
  // Before the application exists: both are read when it starts.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("TZ", "UTC");
  tzset();
  QStandardPaths::setTestModeEnabled(true);
  QGuiApplication app(argc, argv);
  cvn::load_bundled_fonts();
  return RUN_ALL_TESTS();
}
