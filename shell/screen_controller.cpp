#include "screen_controller.h"

#include "shell/cvn_android_screen_manager.h"

namespace cvn {

ScreenController::ScreenController(ScreenContext &context, const QString &landscape,
                                   const QString &portrait, const QString &background)
    : ref(context.instance(landscape)), mobileRef(context.instance(portrait)),
      refBG(context.instance(background)), context_(context) {}

void ScreenController::put_portrait_under_header() {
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

} // namespace cvn
