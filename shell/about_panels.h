// The about view's learn-more panels that the signed-out menu opens. The about screen
// implements it; start-up hands it to the menu, which sits below the screens.
#pragma once

namespace cvn {

class AboutPanels {
public:
  // Each closes whatever panel is open, then opens its own over the about view.
  virtual void show_medical_info() = 0;
  virtual void show_reminders() = 0;
  virtual void show_website() = 0;
  virtual void show_disclaimer() = 0;

protected:
  ~AboutPanels() = default;
};

} // namespace cvn
