#include "screen_controller.h"

#include "app/app_root.h"
#include "shell/cvn_android_screen_manager.h"

namespace cvn {

ScreenController::ScreenController(app_root &root, const QString &landscape,
                                   const QString &portrait, const QString &background)
    : ref(root.instance(landscape)), mobileRef(root.instance(portrait)),
      refBG(root.instance(background)), root_(root) {}

cvn_android_screen_manager *ScreenController::screens() const {
  return Global::getInstance().object<cvn_android_screen_manager>(
      QStringLiteral("cvn_android_screen_manager"));
}

} // namespace cvn
