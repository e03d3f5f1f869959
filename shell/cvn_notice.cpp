#include "cvn_notice.h"

#include "shell/cvn_android_screen_manager.h"
#include "shell/touch_input.h"

cvn_notice::cvn_notice(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("notice_mc"), QStringLiteral("notice_mobile_mc")) {
  context.attach(*this);
  register_buttons();
}

void cvn_notice::register_buttons() {
  for (const cvn::Control &layout : {ref, mobileRef})
    context_.touch().on_click(layout.child(QStringLiteral("notice_close_mc")),
                              [this](const auto &) { hide_notice(); });
}

void cvn_notice::show_notice(const QString &text, bool about_connection) {
  about_connection_ = about_connection;
  for (cvn::Control layout : {ref, mobileRef})
    layout.child(QStringLiteral("notice_txt")).set_text(text);
  screens().show_notice();
}

void cvn_notice::hide_notice() {
  about_connection_ = false;
  screens().hide_notice();
}

void cvn_notice::secure_connection_refused(const QString &) {
  // The reason is in the connection's log line; the driver gets the plain fact.
  show_notice(kInsecureConnection, true);
}

void cvn_notice::service_unreachable() {
  show_notice(kNoConnection, true);
}

void cvn_notice::service_answered() {
  if (about_connection_ && screens().is_notice_visible) hide_notice();
}
