#include "cvn_loading.h"

#include "shell/cvn_android_screen_manager.h"

cvn_loading::cvn_loading(app_root &root)
    : ScreenController(root, QStringLiteral("loading_mc"), {}, QStringLiteral("loading_bg_mc")) {}

void cvn_loading::show() {
  if (auto *manager = screens()) manager->show_loading();
}

void cvn_loading::hide() {
  if (auto *manager = screens()) manager->hide_loading();
}
