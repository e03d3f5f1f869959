// Command line of the app executable.
#pragma once

class QGuiApplication;

namespace cvn {
int app_main(QGuiApplication &app);
}
