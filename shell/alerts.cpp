/*
 * Registers the alert box as a popup with two layouts and treats both alike: each close button
 * hides the alert, and each message is written into both, so the text is there whichever layout is
 * on display.
 */
#include "alerts.h"

#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_catalog.h"
#include "shell/screen_context.h"
#include "shell/touch_input.h"

alerts::alerts(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("alert_mc"), QStringLiteral("alert_mobile_mc"),
                       QStringLiteral("alert_bg_mc")) {
  context.attach(*this);
  context.catalog().add_popup(cvn::popup_row("alert", "alert_mc", "alert_mobile_mc", "alert_bg_mc",
                                             cvn::fits::centred_box(0.9),
                                             cvn::fits::centred_box(0.9)));
  register_buttons();
}

void alerts::register_buttons() {
  for (const cvn::Control &layout : {ref, mobileRef})
    context_.touch().on_click(layout.child(QStringLiteral("close_btn")),
                              [this](const auto &) { screens().hide_alert(); });
}

void alerts::showalert(const QString &title, const QString &message) {
  screens().show_alert();
  // The title goes in as plain text but the message as markup, so a literal < or & in it must
  // arrive escaped.
  for (cvn::Control layout : {ref, mobileRef}) {
    layout.child(QStringLiteral("alerttitle_txt")).set_text(title);
    layout.child(QStringLiteral("alert_txt")).set_html(message);
  }
}
