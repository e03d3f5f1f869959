// The tap rule of the examiner lists and details: a press and its click count as a tap
// when they lie at most kMaxMs apart, or at most kMaxMoveY units apart vertically (the
// horizontal distance plays no part), so that a scroll of the list opens nothing.
#pragma once

#include "shell/touch_input.h"

#include <cmath>

namespace cvn::finder {

struct TapFields {
  static constexpr qint64 kMaxMs = 130;
  static constexpr qreal kMaxMoveY = 10;

  qint64 timer_start = 0, timer_end = 0;
  qreal x_start = 0, y_start = 0, x_end = 0, y_end = 0;

  void press(const PointerInfo &p) {
    timer_start = p.time_ms;
    x_start = p.scene_pos.x();
    y_start = p.scene_pos.y();
  }
  // Records the click, says whether it counts, and sets all six fields back to 0.
  bool click(const PointerInfo &p) {
    timer_end = p.time_ms;
    x_end = p.scene_pos.x();
    y_end = p.scene_pos.y();
    const bool pressed = timer_start != 0;
    const bool counts =
        pressed && (timer_end - timer_start <= kMaxMs || std::abs(y_end - y_start) <= kMaxMoveY);
    *this = TapFields{};
    return counts;
  }
  bool idle() const {
    return timer_start == 0 && timer_end == 0 && x_start == 0 && y_start == 0 && x_end == 0 &&
           y_end == 0;
  }
};

} // namespace cvn::finder
