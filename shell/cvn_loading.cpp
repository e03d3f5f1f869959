/*
 * Attaches itself to the context and passes show and hide requests on to the screen manager.
 */
#include "cvn_loading.h"

#include "shell/cvn_android_screen_manager.h"

cvn_loading::cvn_loading(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("loading_mc"), {}, QStringLiteral("loading_bg_mc")) {
  context.attach(*this);
}

void cvn_loading::show() {
  screens().show_loading();
}

void cvn_loading::hide() {
  screens().hide_loading();
}
