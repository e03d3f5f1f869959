// The views and popups of the app: ids and the instance names of their layouts.
#pragma once

#include <QString>
#include <vector>

namespace cvn {

enum class ViewGroup { LoggedOut, LoggedIn };

struct ScreenDef {
  QString id;         // the text kept in currentView / currentPopup
  QString landscape;  // instance name of the landscape layout
  QString portrait;   // instance name of the portrait layout
  QString background; // instance name of the background
  ViewGroup group = ViewGroup::LoggedIn; // views only
  QString landscape_pane{}; // a scroll pane shown with the layout, if any
  QString portrait_pane{};
};

const std::vector<ScreenDef> &views();
const std::vector<ScreenDef> &popups();
const ScreenDef *find_view(const QString &id);
const ScreenDef *find_popup(const QString &id);

// Instance names outside views and popups that start-up hides.
const std::vector<QString> &overlay_instances();

} // namespace cvn
