// Test main for tests that need a Qt event loop but no screen.
#include "tests/support/openssl_at_exit.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  cvn::testing::start_openssl_without_exit_handler();
  qputenv("TZ", "UTC");
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
