// Common ground of the screen controllers: the two layouts, the background, and the screen
// context through which the rest of the app is reached.
#pragma once

#include "shell/control.h"
#include "shell/screen_context.h"

#include <QObject>
#include <functional>

class cvn_android_screen_manager;

namespace cvn {

class KeyboardPan;

class ScreenController : public QObject {
  Q_OBJECT
public:
  // Instance names of the landscape layout, the portrait layout and the background;
  // a controller without a screen of its own passes empty names.
  ScreenController(ScreenContext &context, const QString &landscape = {},
                   const QString &portrait = {}, const QString &background = {});

  Control ref;       // landscape layout
  Control mobileRef; // portrait layout
  Control refBG;     // background

  virtual void show() {}
  virtual void hide() {}

protected:
  // Wires the controls' handlers; each controller calls it from its constructor.
  virtual void register_buttons() {}
  // Both layouts' controls of one name, for changes that apply to both.
  std::pair<Control, Control> both(const QString &name) const {
    return {ref.child(name), mobileRef.child(name)};
  }
  cvn_android_screen_manager &screens() const { return context_.screens(); }
  // The control of this name in both layouts shown or hidden, or given a text.
  void set_both_visible(const QString &name, bool shown);
  void set_both_text(const QString &name, const QString &text);
  // Whether the control of this name shows in the layout of the orientation in force.
  bool shown_now(const QString &name) const;
  // The text of the control of this name in the layout of the orientation in force (where
  // the driver types; the other copy follows at the key release).
  QString text_now(const QString &name) const;
  // Puts the portrait layout's top edge just under the portrait header, stopping a slide
  // it was making.
  void put_portrait_under_header();
  // The show steps of a form whose portrait layout pans up for the soft keyboard: in
  // portrait the pan is undone (`is_panned` cleared, the layout back under the header); in
  // landscape, when `clear_focus_in_landscape`, the focus of a hidden portrait field goes,
  // closing its soft keyboard.
  std::function<void(bool portrait)> undo_pan_on_show(bool &is_panned,
                                                      bool clear_focus_in_landscape);
  // The same for a form whose pan is a KeyboardPan. The pan is undone in landscape too, so
  // that a slide cut short by the turn leaves neither a timer nor a raised layout behind.
  std::function<void(bool portrait)> undo_pan_on_show(KeyboardPan &pan,
                                                      bool clear_focus_in_landscape);
  // The show step of a form that is saved: every opening starts without the last save's
  // `confirmation` (shown in both layouts), then the pan is undone as above.
  std::function<void(bool portrait)>
  saved_form_on_show(const QString &confirmation, KeyboardPan &pan, bool clear_focus_in_landscape);

  ScreenContext &context_;
};

} // namespace cvn
