// Common ground of the screen controllers: the two layouts, the background, and the
// shared registry through which every other controller is reached.
#pragma once

#include "app/global.h"
#include "shell/control.h"

#include <QObject>

class app_root;
class cvn_android_screen_manager;

namespace cvn {

class ScreenController : public QObject {
  Q_OBJECT
public:
  // Instance names of the landscape layout, the portrait layout and the background;
  // a controller without a screen of its own passes empty names.
  ScreenController(app_root &root, const QString &landscape = {}, const QString &portrait = {},
                   const QString &background = {});

  Control ref;       // landscape layout
  Control mobileRef; // portrait layout
  Control refBG;     // background

  Q_INVOKABLE virtual void show() {}
  Q_INVOKABLE virtual void hide() {}

protected:
  // Wires the controls' handlers; each controller calls it from its constructor.
  virtual void register_buttons() {}
  // Both layouts' controls of one name, for changes that apply to both.
  std::pair<Control, Control> both(const QString &name) const {
    return {ref.child(name), mobileRef.child(name)};
  }
  cvn_android_screen_manager *screens() const;

  app_root &root_;
};

} // namespace cvn
