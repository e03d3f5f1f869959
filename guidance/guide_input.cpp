/*
 * Turns taps and key releases into plain callbacks, and offers a search by name and a text scale.
 * on_escape and all_named share one recursive walk over a root's descendants, which leaves out the
 * root itself.
 */
#include "guide_input.h"

#include "shell/touch_input.h"

#include <QQuickItem>
#include <algorithm>
#include <cmath>

namespace cvn::guidance {

namespace {

template <class Fn> void each_descendant(QQuickItem *item, const Fn &fn) {
  for (QQuickItem *child : item->childItems()) {
    fn(child);
    each_descendant(child, fn);
  }
}

} // namespace

void on_activate(TouchInput &touch, const Control &control, std::function<void(bool)> fn) {
  touch.on_click(control, [fn](const PointerInfo &) { fn(false); });
  touch.on_key_release(control, [fn](int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) fn(true);
  });
}

void on_escape(TouchInput &touch, const Control &panel, const std::function<void()> &fn) {
  if (!panel.exists()) return;
  // The walk happens once, at registration, and takes the items that accept Tab focus at that
  // moment.
  each_descendant(panel.item(), [&](QQuickItem *item) {
    if (!item->activeFocusOnTab()) return;
    touch.on_key_release(Control(item), [fn](int key) {
      if (key == Qt::Key_Escape) fn();
    });
  });
}

QList<Control> all_named(const Control &root, const QString &name) {
  QList<Control> out;
  if (!root.exists()) return out;
  each_descendant(root.item(), [&](QQuickItem *item) {
    if (item->objectName() == name) out.append(Control(item));
  });
  return out;
}

double guide_text_scale(double system_scale) {
  // NaN would pass through clamp unchanged, so non-finite values become 1 first. Otherwise 0.85
  // gives 1, 1.3 stays and 3 gives 2.
  if (!std::isfinite(system_scale)) return 1.0;
  return std::clamp(system_scale, 1.0, 2.0);
}

} // namespace cvn::guidance
