// Keyboard room for a portrait form: the layout slides up when a field low on it takes the
// focus, so the soft keyboard leaves that field in view, and slides back when the driver is
// done with the lower fields.
#pragma once

#include "shell/control.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

namespace cvn {

class ScreenContext;

// The pan of one layout between its rest and its raised place (SlideAnimation, 0.4 s of
// strong ease-out on the app clock). A form declares its triggers once, in its constructor;
// its show step calls undo(), since every show puts the layout back.
class KeyboardPan : public QObject {
  Q_OBJECT
public:
  // Where the layout stands, read at each slide (the screen manager measures the screen
  // after the controllers are made).
  using Place = std::function<qreal()>;

  KeyboardPan(ScreenContext &context, Control layout, Place rest, Place raised,
              QObject *parent = nullptr);

  // Whether the layout is up, or on its way up.
  bool is_panned() const { return panned_; }
  const Control &layout() const { return layout_; }

  // When not up: asks for the soft keyboard and slides the layout up.
  void pan_up();
  // When up: slides it back to its rest.
  void pan_down();
  // Any slide stopped, the layout at its rest, not up; when it was up, a field of the layout
  // that has the focus loses it (and its keyboard).
  void undo();

  // Triggers. Fields are the layout's own, by instance name, and count only while the
  // portrait layout is in force.
  // The focus entering one of these fields pans up.
  void up_on_focus(const QStringList &fields);
  // The focus entering one of these fields pans down.
  void down_on_focus(const QStringList &fields);
  // A tap on one of these controls (backgrounds, lists, buttons, of either layout) takes
  // the keyboard focus away and pans down. Handlers the control had before run first.
  void down_on_tap(const QList<Control> &controls);
  // The same for a tap on the layout's bare page (TouchInput::on_page_tap).
  void down_on_page_tap();

private:
  void on_focus_entering(const QStringList &fields, void (KeyboardPan::*move)());
  void give_room_back();
  bool portrait() const;
  bool holds_focus() const; // a field of the layout has the keyboard focus

  ScreenContext &context_;
  Control layout_;
  Place rest_, raised_;
  bool panned_ = false;
};

} // namespace cvn
