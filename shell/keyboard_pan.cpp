/*
 * Slides one layout between its two places as focus and taps demand. The triggers end in pan_up()
 * or pan_down(), and `panned_` makes a repeated request do nothing. undo() skips the animation and
 * resets both place and state at once.
 */
#include "keyboard_pan.h"

#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_context.h"
#include "shell/slide_animation.h"
#include "shell/touch_input.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <utility>

namespace cvn {

KeyboardPan::KeyboardPan(ScreenContext &context, Control layout, Place rest, Place raised,
                         QObject *parent)
    : QObject(parent), context_(context), layout_(std::move(layout)), rest_(std::move(rest)),
      raised_(std::move(raised)) {}

bool KeyboardPan::portrait() const {
  return context_.screens().is_portrait();
}

void KeyboardPan::pan_up() {
  // Moving focus between two low fields asks again while the layout is up; returning here avoids
  // restarting the slide.
  if (panned_) return;
  panned_ = true;
  context_.screens().request_soft_keyboard();
  SlideAnimation::slide(layout_, raised_(), context_.clock());
}

void KeyboardPan::pan_down() {
  if (!panned_) return;
  panned_ = false;
  SlideAnimation::slide(layout_, rest_(), context_.clock());
}

void KeyboardPan::undo() {
  // The slide must stop before the position is set, or it could carry the layout away from its
  // rest again.
  SlideAnimation::stop(layout_);
  layout_.set_y(rest_());
  // The field that asked for the room would stay focused under the keyboard, where focusing
  // it again could not raise the layout: it lets go.
  if (std::exchange(panned_, false) && holds_focus()) context_.screens().clear_keyboard_focus();
}

bool KeyboardPan::holds_focus() const {
  const QQuickItem *layout = layout_.item();
  // Climbs from the focused item through its parents, so a field nested at any depth counts. With
  // no focused item or no layout item the answer is false.
  for (const QQuickItem *item = context_.stage().activeFocusItem(); item && layout;
       item = item->parentItem())
    if (item == layout) return true;
  return false;
}

void KeyboardPan::on_focus_entering(const QStringList &fields, void (KeyboardPan::*move)()) {
  for (const QString &name : fields) {
    QQuickItem *field = layout_.child(name).item();
    if (!field) continue;
    // Orientation is checked when the focus arrives, not at registration, so one connection serves
    // across rotations. Losing focus moves nothing.
    connect(field, &QQuickItem::activeFocusChanged, this, [this, move](bool focused) {
      if (focused && portrait()) (this->*move)();
    });
  }
}

void KeyboardPan::up_on_focus(const QStringList &fields) {
  on_focus_entering(fields, &KeyboardPan::pan_up);
}

void KeyboardPan::down_on_focus(const QStringList &fields) {
  on_focus_entering(fields, &KeyboardPan::pan_down);
}

void KeyboardPan::give_room_back() {
  // Focus is dropped even when the layout is already down, where pan_down() returns at once.
  context_.screens().clear_keyboard_focus();
  pan_down();
}

void KeyboardPan::down_on_tap(const QList<Control> &controls) {
  for (const Control &control : controls)
    context_.touch().on_click(control, [this](const PointerInfo &) { give_room_back(); });
}

void KeyboardPan::down_on_page_tap() {
  context_.touch().on_page_tap(layout_, [this](const PointerInfo &) { give_room_back(); });
}

} // namespace cvn
