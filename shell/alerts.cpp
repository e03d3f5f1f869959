#include "alerts.h"

#include "app/app_root.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/touch_input.h"

alerts::alerts(app_root &root)
    : ScreenController(root, QStringLiteral("alert_mc"), QStringLiteral("alert_mobile_mc"),
                       QStringLiteral("alert_bg_mc")) {
  register_buttons();
}

void alerts::register_buttons() {
  for (const cvn::Control &layout : {ref, mobileRef})
    root_.touch().on_click(layout.child(QStringLiteral("close_btn")), [this](const auto &) {
      if (auto *manager = screens()) manager->hide_alert();
    });
}

void alerts::showalert(const QString &title, const QString &message) {
  if (auto *manager = screens()) manager->show_alert();
  for (cvn::Control layout : {ref, mobileRef}) {
    layout.child(QStringLiteral("alerttitle_txt")).set_text(title);
    layout.child(QStringLiteral("alert_txt")).set_html(message);
  }
}
