// Input shared by the guidance screens: a control works by tap and by key, and Escape
// closes the panel that holds the focus.
#pragma once

#include "shell/control.h"

#include <QList>
#include <functional>

namespace cvn {
class TouchInput;
}

namespace cvn::guidance {

// A tap on the control, or Return, Enter or Space released while it has the keyboard focus;
// `by_key` says which, so that only a keyboard user's focus is moved.
void on_activate(TouchInput &touch, const Control &control, std::function<void(bool by_key)> fn);

// Escape released on any control of `panel` that Tab reaches.
void on_escape(TouchInput &touch, const Control &panel, const std::function<void()> &fn);

// Every descendant of `root` with this instance name, in tree order.
QList<Control> all_named(const Control &root, const QString &name);

// The system's font scale as the guidance screens follow it: from 1 up to 2.
double guide_text_scale(double system_scale);

} // namespace cvn::guidance
