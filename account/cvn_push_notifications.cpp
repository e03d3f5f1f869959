#include "cvn_push_notifications.h"

cvn_push_notifications::cvn_push_notifications(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral(""), QStringLiteral(""), QStringLiteral("")) {
  register_buttons();
}
