// The row of one view or popup: its id, the instance names of its layouts, how each layout
// is fitted to the screen of its orientation, and its extra steps. Each screen's controller
// declares its own rows (shell/screen_catalog.h).
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace cvn {

enum class ViewGroup { LoggedOut, LoggedIn };

// The screen of one orientation as the fitting sees it: its width and height, and the
// heights of the two headers after they were sized.
struct ScreenBox {
  qreal W = 0, H = 0;
  qreal L = 0; // logo bar
  qreal P = 0; // portrait header
};

// Where a fitted layout goes: a uniform scale and its top-left corner.
struct Placement {
  qreal scale = 1, x = 0, y = 0;
};

// How one layout is fitted: scaled to a share of the screen width; when that makes it too
// high, scaled to a height instead; then placed.
struct FitRule {
  enum class Limit { None, Screen, UnderLogo, UnderHeader }; // at most H, H - L, H - P
  enum class Left { Zero, Centre };
  // CentreOrZero: centred when the layout fits the screen's height, else at the top edge.
  enum class Top { Zero, Logo, Header, Centre, Share, CentreOrZero };
  qreal width_share = 1;
  Limit limit = Limit::None;
  // The height scaled to when over the limit, as a share of H; 0 means the limit itself.
  qreal fallback_share = 0;
  Left left = Left::Centre;
  Top top = Top::Zero;
  qreal top_share = 0; // of H, for Top::Share
};

Placement fit(const FitRule &rule, qreal design_width, qreal design_height, const ScreenBox &s);

// Common fits, by the names the screens use for them.
namespace fits {
// Landscape: the width of the screen under the logo bar; when too high for the room left
// there, the height of that room, centred.
inline constexpr FitRule under_logo{1, FitRule::Limit::UnderLogo, 0, FitRule::Left::Centre,
                                    FitRule::Top::Logo};
// The same, kept at the left edge when scaled to the height.
inline constexpr FitRule under_logo_left{1, FitRule::Limit::UnderLogo, 0, FitRule::Left::Zero,
                                         FitRule::Top::Logo};
// Portrait: the width of the screen under the header, as high as it comes out.
inline constexpr FitRule under_header{1, FitRule::Limit::None, 0, FitRule::Left::Zero,
                                      FitRule::Top::Header};
inline constexpr FitRule centred_box(qreal f) {
  return {f, FitRule::Limit::Screen, f, FitRule::Left::Centre, FitRule::Top::Centre};
}
inline constexpr FitRule top_panel{1, FitRule::Limit::Screen, 0, FitRule::Left::Centre,
                                   FitRule::Top::Zero};
// Centred in height when it fits at full width, else as high as the screen at the top;
// centring a layout as high as the screen puts it at 0.
inline constexpr FitRule middle_panel{1, FitRule::Limit::Screen, 0, FitRule::Left::Centre,
                                      FitRule::Top::Centre};
// The screen's width in either case: centred in height when it fits, else from the top edge,
// the part below the bottom edge scrolled into view by the layout (its visibleHeight). For
// portrait panels, which shrunk to the height of a small phone would read too small.
inline constexpr FitRule full_width_panel{1, FitRule::Limit::None, 0, FitRule::Left::Centre,
                                          FitRule::Top::CentreOrZero};
} // namespace fits

struct ScreenDef {
  QString id;                            // the text kept in currentView / currentPopup
  QString landscape;                     // instance name of the landscape layout
  QString portrait;                      // instance name of the portrait layout
  QString background;                    // instance name of the background
  ViewGroup group = ViewGroup::LoggedIn; // views only
  QString landscape_pane{};              // a scroll pane shown with the layout, if any
  QString portrait_pane{};
  FitRule landscape_fit{};
  FitRule portrait_fit{};
  // A scroll pane's top edge lies this share of its layout's drawn height below the
  // layout's top edge, and the pane reaches the screen's bottom edge.
  qreal landscape_pane_share = 0, portrait_pane_share = 0;
  bool background_under_logo = false; // top edge at the logo bar's height, else at 0
  // A landscape layout that is a panel inside another layout, shown over that layout's
  // background instead of its own.
  QString landscape_parent{};
  QString landscape_background{};
  // A portrait layout given the size and place of another portrait layout.
  QString portrait_placed_as{};
  // The background is the portrait screen's size instead of a square.
  bool background_is_portrait_screen = false;
  // Views: showing this one hides both groups, not only its own.
  bool hides_both_groups = false;
  // Extra steps of the show operation, after the layout of the orientation in force (given)
  // is shown; and of the hide operation, after both layouts are hidden.
  std::function<void(bool portrait)> on_show{};
  std::function<void()> on_hide{};
  // Views: a step of opening the view, run by its show operation before the view shows, and
  // not by the re-show after a change of the surface's size or the close of a popup (which
  // run on_show again). For work that belongs to opening a screen, such as fetching what it
  // shows.
  std::function<void()> on_open{};
};

// A view's row with the usual fits: under the logo bar, under the portrait header.
ScreenDef view_row(const char *id, const char *landscape, const char *portrait,
                   const char *background, ViewGroup group,
                   FitRule landscape_fit = fits::under_logo,
                   FitRule portrait_fit = fits::under_header);
ScreenDef popup_row(const char *id, const char *landscape, const char *portrait,
                    const char *background, FitRule landscape_fit, FitRule portrait_fit);

} // namespace cvn
