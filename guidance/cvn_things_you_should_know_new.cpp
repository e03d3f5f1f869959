#include "cvn_things_you_should_know_new.h"

cvn_things_you_should_know_new::cvn_things_you_should_know_new(app_root &root)
    : ScreenController(root, QStringLiteral("things_you_should_know_new_mc"), QStringLiteral("things_you_should_know_new_mobile_mc"), QStringLiteral("tysk_bg_mc")) {
  register_buttons();
}
