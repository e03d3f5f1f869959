// The views and popups of the app: ids, the instance names of their layouts, and how each
// layout is fitted to the screen of its orientation.
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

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
  enum class Top { Zero, Logo, Header, Centre, Share };
  qreal width_share = 1;
  Limit limit = Limit::None;
  // The height scaled to when over the limit, as a share of H; 0 means the limit itself.
  qreal fallback_share = 0;
  Left left = Left::Centre;
  Top top = Top::Zero;
  qreal top_share = 0; // of H, for Top::Share
};

Placement fit(const FitRule &rule, qreal design_width, qreal design_height, const ScreenBox &s);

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
};

const std::vector<ScreenDef> &views();
const std::vector<ScreenDef> &popups();
const ScreenDef *find_view(const QString &id);
const ScreenDef *find_popup(const QString &id);

// Instance names outside views and popups that start-up hides.
const std::vector<QString> &overlay_instances();

} // namespace cvn
