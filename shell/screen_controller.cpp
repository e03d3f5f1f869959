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

} // namespace cvn
