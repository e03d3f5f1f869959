/*
 * Changes a control in both layouts at once, reads it from the layout of the orientation in force,
 * and builds the steps that run when a form is shown. Those steps are closures called later with
 * the orientation. They hold this controller, and the pan or its flag, by reference, so both must
 * live as long as the closures do.
 */
#include "screen_controller.h"

#include "shell/cvn_android_screen_manager.h"
#include "shell/keyboard_pan.h"
#include "shell/slide_animation.h"

namespace cvn {

// The layouts are looked up once, here, so they must already be children of the root; a name not
// found leaves a null handle.
ScreenController::ScreenController(ScreenContext &context, const QString &landscape,
                                   const QString &portrait, const QString &background)
    : ref(context.instance(landscape)), mobileRef(context.instance(portrait)),
      refBG(context.instance(background)), context_(context) {}

void ScreenController::set_both_visible(const QString &name, bool shown) {
  auto [landscape, portrait] = both(name);
  landscape.set_visible(shown);
  portrait.set_visible(shown);
}

void ScreenController::set_both_text(const QString &name, const QString &text) {
  auto [landscape, portrait] = both(name);
  landscape.set_text(text);
  portrait.set_text(text);
}

// Asks the screen manager for the orientation, so a call before the manager is attached throws
// std::logic_error.
bool ScreenController::shown_now(const QString &name) const {
  return (screens().is_portrait() ? mobileRef : ref).child(name).visible();
}

QString ScreenController::text_now(const QString &name) const {
  return (screens().is_portrait() ? mobileRef : ref).child(name).text();
}

void ScreenController::put_portrait_under_header() {
  // Stopped first, since a slide still running could move the layout away from the position set
  // next.
  SlideAnimation::stop(mobileRef);
  mobileRef.set_y(screens().get_header_height_portrait());
}

std::function<void(bool)> ScreenController::undo_pan_on_show(bool &is_panned,
                                                             bool clear_focus_in_landscape) {
  return [this, &is_panned, clear_focus_in_landscape](bool portrait) {
    if (portrait) {
      is_panned = false;
      put_portrait_under_header();
    } else if (clear_focus_in_landscape) {
      screens().clear_keyboard_focus();
    }
  };
}

std::function<void(bool)> ScreenController::undo_pan_on_show(KeyboardPan &pan,
                                                             bool clear_focus_in_landscape) {
  return [this, &pan, clear_focus_in_landscape](bool portrait) {
    pan.undo();
    if (!portrait && clear_focus_in_landscape) screens().clear_keyboard_focus();
  };
}

std::function<void(bool)> ScreenController::saved_form_on_show(const QString &confirmation,
                                                               KeyboardPan &pan,
                                                               bool clear_focus_in_landscape) {
  // The confirmation's name and the pan step are copied into the closure, while the KeyboardPan
  // inside that step stays a reference.
  return [this, confirmation,
          undo_pan = undo_pan_on_show(pan, clear_focus_in_landscape)](bool portrait) {
    set_both_visible(confirmation, false);
    undo_pan(portrait);
  };
}

} // namespace cvn
