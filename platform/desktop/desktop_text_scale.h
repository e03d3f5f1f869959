// The desktop's stand-in for a phone's font size setting: CORVANE_TEXT_SCALE (1 the
// standard size, 2 twice it); 1 when it is unset or not a positive number.
#pragma once

namespace cvn::platform {

double desktop_text_scale();

} // namespace cvn::platform
