// A two-look checkbox on a placed control: look 1 unchecked, look 2 checked; a tap
// toggles it.
#pragma once

#include "shell/control.h"

#include <QObject>

namespace cvn {
class ScreenContext;
}

class checkbox_mc : public QObject {
  Q_OBJECT
public:
  // Wires the tap; a missing control gives a box that only keeps its state.
  checkbox_mc(cvn::ScreenContext &context, const cvn::Control &box, QObject *parent = nullptr);

  void check();
  void uncheck();
  // The tap: checks a box that shows look 1, unchecks any other.
  void update_checkbox();

  bool is_checked() const { return is_checked_; }
  const cvn::Control &control() const { return box_; }

private:
  cvn::Control box_;
  bool is_checked_ = false;
};
