#include "script_runner.h"

#include <cstdio>

namespace cvn {
int run_driver_script(const Settings &, const QString &file) {
  std::fprintf(stderr, "corvane: script runner not available yet (%s)\n", qPrintable(file));
  return 2;
}
} // namespace cvn
