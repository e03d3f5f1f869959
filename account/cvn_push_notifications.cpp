#include "cvn_push_notifications.h"

cvn_push_notifications::cvn_push_notifications(app_root &root)
    : ScreenController(root, QStringLiteral(""), QStringLiteral(""), QStringLiteral("")) {
  register_buttons();
}
