/*
 * Sets the platform's push service up once, at construction, and later sends the user record to it
 * as tags. The flag ready_ joins the two steps.
 */
#include "cvn_push_notifications.h"

#include "platform/push.h"
#include "shell/screen_context.h"

#include <exception>

cvn_push_notifications::cvn_push_notifications(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral(""), QStringLiteral(""), QStringLiteral("")) {
  cvn::platform::Push *push = context.platform().push;
  if (!push || !push->supported()) return;
  try {
    push->set_up({context.settings().push_app_id, /*show_in_foreground=*/true});
    // Reached only when set_up did not throw; while it is false, set_user_data never touches the
    // push pointer, which may be null.
    ready_ = true;
  } catch (const std::exception &) {
    // The app runs on without push notifications.
  }
}

void cvn_push_notifications::set_user_data() {
  if (!ready_) return;
  const cvn::UserRecord &user = context_.user_record();
  context_.platform().push->send_tags(
      {{QStringLiteral("user_id"), user.has_value() ? user.text("user_id") : QStringLiteral("0")},
       {QStringLiteral("first_name"), user.text("first_name")},
       {QStringLiteral("last_name"), user.text("last_name")}});
}
