/*
 * Keeps a control's look and a checked flag in step by changing both together, starting unchecked.
 */
#include "checkbox_mc.h"

#include "shell/screen_context.h"
#include "shell/touch_input.h"

#include <QCursor>

checkbox_mc::checkbox_mc(cvn::ScreenContext &context, const cvn::Control &box, QObject *parent)
    : QObject(parent), box_(box) {
  if (QQuickItem *item = box_.item()) item->setCursor(Qt::PointingHandCursor);
  uncheck();
  context.touch().on_click(box_, [this](const cvn::PointerInfo &) { update_checkbox(); });
}

void checkbox_mc::check() {
  box_.set_look(2);
  is_checked_ = true;
}

void checkbox_mc::uncheck() {
  box_.set_look(1);
  is_checked_ = false;
}

void checkbox_mc::update_checkbox() {
  // The look on display decides, not is_checked_, so a look set directly on the control counts.
  if (box_.look() == 1)
    check();
  else
    uncheck();
}
