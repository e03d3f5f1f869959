#include "cvn_push_notifications.h"

#include "net/client/amf_qt.h"
#include "platform/push.h"
#include "shell/screen_context.h"

#include <exception>

namespace {

// A record field as a tag value: texts as they are, whole numbers in decimal.
QString tag_value(const std::optional<amf::Value> &user, const char *name) {
  const amf::Value *v = user ? user->member(name) : nullptr;
  if (!v) return {};
  if (const auto *s = v->get<std::string>()) return cvn::net::text_of(*s);
  if (const auto *i = v->get<std::int32_t>()) return QString::number(*i);
  if (const auto *d = v->get<double>()) return QString::number(*d, 'g', 15);
  return {};
}

} // namespace

cvn_push_notifications::cvn_push_notifications(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral(""), QStringLiteral(""), QStringLiteral("")) {
  cvn::platform::Push *push = context.platform().push;
  if (!push || !push->supported()) return;
  try {
    push->set_up({context.settings().push_app_id, /*show_in_foreground=*/true});
    ready_ = true;
  } catch (const std::exception &) {
    // The app runs on without push notifications.
  }
}

void cvn_push_notifications::set_user_data(const std::optional<amf::Value> &user) {
  if (!ready_) return;
  const QString id = user ? tag_value(user, "user_id") : QString();
  context_.platform().push->send_tags(
      {{QStringLiteral("user_id"), user ? id : QStringLiteral("0")},
       {QStringLiteral("first_name"), tag_value(user, "first_name")},
       {QStringLiteral("last_name"), tag_value(user, "last_name")}});
}
