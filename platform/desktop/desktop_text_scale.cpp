/*
 * Reads the text scale from the environment, with 1.0 as the fallback.
 */
#include "desktop_text_scale.h"

#include <QString>
#include <QtGlobal>
#include <cmath>

namespace cvn::platform {

double desktop_text_scale() {
  bool ok = false;
  const double scale = qEnvironmentVariable("CORVANE_TEXT_SCALE").toDouble(&ok);
  return ok && std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

} // namespace cvn::platform
