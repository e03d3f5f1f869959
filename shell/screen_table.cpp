/*
 * Builds the rows that describe views and popups, and works out where a layout goes on the screen.
 * fit settles the scale first, from the width and then the height limit, because centring needs
 * the final drawn size.
 */
#include "screen_table.h"

#include <algorithm>
#include <limits>

namespace cvn {

namespace {
using Limit = FitRule::Limit;
using Left = FitRule::Left;
using Top = FitRule::Top;
} // namespace

ScreenDef view_row(const char *id, const char *landscape, const char *portrait,
                   const char *background, ViewGroup group, FitRule landscape_fit,
                   FitRule portrait_fit) {
  return {.id = id,
          .landscape = landscape,
          .portrait = portrait,
          .background = background,
          .group = group,
          .landscape_fit = landscape_fit,
          .portrait_fit = portrait_fit};
}

// The group keeps its default, as only views use it.
ScreenDef popup_row(const char *id, const char *landscape, const char *portrait,
                    const char *background, FitRule landscape_fit, FitRule portrait_fit) {
  return {.id = id,
          .landscape = landscape,
          .portrait = portrait,
          .background = background,
          .landscape_fit = landscape_fit,
          .portrait_fit = portrait_fit};
}

Placement fit(const FitRule &rule, qreal design_width, qreal design_height, const ScreenBox &s) {
  Placement p;
  // A layout without a size would divide by zero below; it gets scale 1 at the origin.
  if (design_width <= 0 || design_height <= 0) return p;
  qreal limit = std::numeric_limits<qreal>::infinity();
  switch (rule.limit) {
  case Limit::None:
    break;
  case Limit::Screen:
    limit = s.H;
    break;
  case Limit::UnderLogo:
    limit = s.H - s.L;
    break;
  case Limit::UnderHeader:
    limit = s.H - s.P;
    break;
  }
  p.scale = rule.width_share * s.W / design_width;
  // With under_logo, a 1000 by 800 design on a 1200 by 800 screen with a logo bar of 100 starts at
  // scale 1.2. Its height of 960 exceeds 700, so the scale drops to 0.875 and x becomes 162.5.
  if (design_height * p.scale > limit)
    p.scale = (rule.fallback_share > 0 ? rule.fallback_share * s.H : limit) / design_height;
  const qreal w = design_width * p.scale, h = design_height * p.scale;
  p.x = rule.left == Left::Zero ? 0 : (s.W - w) / 2;
  switch (rule.top) {
  case Top::Zero:
    p.y = 0;
    break;
  case Top::Logo:
    p.y = s.L;
    break;
  case Top::Header:
    p.y = s.P;
    break;
  case Top::Centre:
    p.y = (s.H - h) / 2;
    break;
  case Top::Share:
    p.y = rule.top_share * s.H;
    break;
  case Top::CentreOrZero:
    // A layout 900 high on a screen of 800 would start at -50; the maximum keeps its top edge in
    // view.
    p.y = std::max<qreal>(0, (s.H - h) / 2);
    break;
  }
  return p;
}

} // namespace cvn
