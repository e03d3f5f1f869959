// Runs a test driver script against the app: one command a line.
#pragma once

#include <QString>

namespace cvn {
struct Settings;

// Boots the app offscreen with fake platform services, runs the script and returns 0, or
// prints the first failed line with a clear message and returns non-zero.
int run_driver_script(const Settings &settings, const QString &file);
} // namespace cvn
