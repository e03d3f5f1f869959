// Drives the about view: the six panels of the page, the five learn-more panels with the
// dim behind them, and the ways on to registration, sign-in and the website. Every change is
// made in both layouts.
#pragma once

#include "shell/about_panels.h"
#include "shell/content_texts.h"
#include "shell/screen_controller.h"

class cvn_about_new : public cvn::ScreenController, public cvn::AboutPanels {
  Q_OBJECT
public:
  explicit cvn_about_new(cvn::ScreenContext &context);

  // The words of the page and its panels; without them the screen shows its controls only.
  void bind_texts(const cvn::ContentTexts &texts);

  void show() override;
  void hide() override;
  // Closes every learn-more panel and the dimming behind them, in both layouts.
  void hide_panels();
  void show_about_panel();
  void show_medical_info() override;
  void show_reminders() override;
  void show_website() override;
  void show_disclaimer() override;
  // Closes the open learn-more panel; `by_key` gives the focus back to what opened it.
  void close_panel(bool by_key = false);

  void register_now_click();
  void signin_now_click();
  // The website's home page, in a new browser window.
  void visit_website_click();

  QString open_panel_name() const { return open_; }

protected:
  void register_buttons() override;

private:
  void show_panel(const QString &panel, bool by_key = false);
  void wire_links(const cvn::Control &panel);
  cvn::Control now() const;

  QString open_;
  QString opener_; // the path of the control that opened it, in its layout
};
