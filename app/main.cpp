// The Corvane app: a phone-sized window against the configured service, or the test
// driver running a script (--script FILE).
#include "app/app_main.h"

#include <QGuiApplication>

#include <cstring>

int main(int argc, char **argv) {
  // A script runs headless unless told otherwise; the platform is chosen at construction.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--script") == 0 && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return cvn::app_main(app);
}
