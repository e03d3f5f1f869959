// Command line of the app executable.
#pragma once

namespace cvn {
// Reads the command line before any application object exists, so that --help,
// --version, --print-settings and their errors need no display; only running the app
// or a driver script creates the GUI application.
int app_main(int argc, char **argv);
} // namespace cvn
