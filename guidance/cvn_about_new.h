// Drives the about view and its learn-more panels.
#pragma once

#include "shell/about_panels.h"
#include "shell/screen_controller.h"

class cvn_about_new : public cvn::ScreenController, public cvn::AboutPanels {
  Q_OBJECT
public:
  explicit cvn_about_new(cvn::ScreenContext &context);
  // Closes every learn-more panel and the dimming behind them, in both layouts.
  void hide_panels();
  void show_medical_info() override;
  void show_reminders() override;
  void show_website() override;
  void show_disclaimer() override;

private:
  void show_panel(const char *panel);
};
