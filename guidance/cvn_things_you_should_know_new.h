// Drives the things-you-should-know view: three sections of guidance, eight learn-more
// panels (the how-to panel in three steps) and the federal form to print. Every change is
// made in both layouts, and kept for as long as the app runs.
#pragma once

#include "shell/content_texts.h"
#include "shell/screen_controller.h"

class cvn_things_you_should_know_new : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_things_you_should_know_new(cvn::ScreenContext &context);

  // The words of the sections, panels and steps; without them the screen shows its
  // controls only.
  void bind_texts(const cvn::ContentTexts &texts);

  void show() override;
  void hide() override;
  // The three sections of the portrait layout.
  void hide_opening_panels();
  void show_opening_panels();

  // Opens a panel by its instance name in both layouts (the how-to panel at step 1), and
  // closes whichever was open. `by_key` moves the keyboard focus to the panel's close control.
  void open_panel(const QString &panel, bool by_key = false);
  // Closes the open panel; `by_key` gives the focus back to the control that opened it.
  void close_panel(bool by_key = false);
  // Step 1 to 3 of the how-to panel.
  void show_step(int step);
  void print_form_click();

  QString open_panel_name() const { return open_; }
  int step() const { return step_; }

protected:
  void register_buttons() override;

private:
  cvn::Control now() const;

  QString open_;
  QString opener_; // the path of the control that opened it, in its layout
  int step_ = 1;
};
