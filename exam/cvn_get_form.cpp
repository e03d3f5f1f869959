/*
 * Offers two ways to get the completed form: a link e-mailed to the address in the user record, or
 * the website page that downloads it. The constructor adds the view's row to the screen catalog
 * and then wires the same three controls on both layouts, so a tap in either orientation reaches
 * the same method. Showing and hiding go through the screen manager, and the user id and address
 * are read afresh at each tap.
 */
#include "cvn_get_form.h"

#include "net/client/cvn_amfphp.h"
#include "shell/alerts.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_catalog.h"
#include "shell/touch_input.h"

const QString cvn_get_form::kSentTitle = QStringLiteral("Email Sent");
const QString cvn_get_form::kDownloadPage =
    QStringLiteral("/my-account/?cvn_action=download-completed-federal-form");

cvn_get_form::cvn_get_form(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("get_form_mc"), QStringLiteral("get_form_mobile_mc"),
                       QStringLiteral("get_form_bg_mc")) {
  context.catalog().add_view(cvn::view_row("get-form", "get_form_mc", "get_form_mobile_mc",
                                           "get_form_bg_mc", cvn::ViewGroup::LoggedIn,
                                           {0.95, cvn::FitRule::Limit::Screen, 0.95,
                                            cvn::FitRule::Left::Centre, cvn::FitRule::Top::Zero},
                                           {0.95, cvn::FitRule::Limit::Screen, 0.9,
                                            cvn::FitRule::Left::Centre, cvn::FitRule::Top::Zero}));
  register_buttons();
}

void cvn_get_form::register_buttons() {
  cvn::TouchInput &touch = context_.touch();
  // Drops the pointer details of a click, so the actions below can be functions without arguments.
  auto on_tap = [&touch](const cvn::Control &control, std::function<void()> fn) {
    touch.on_click(control, [fn = std::move(fn)](const cvn::PointerInfo &) { fn(); });
  };
  for (const cvn::Control &layout : {ref, mobileRef}) {
    on_tap(layout.child(QStringLiteral("close_mc")), [this] { screens().show_physical_menu(); });
    on_tap(layout.child(QStringLiteral("email_btn")), [this] { email_click(); });
    on_tap(layout.child(QStringLiteral("download_btn")), [this] { download_click(); });
  }
}

void cvn_get_form::show() {
  screens().show_get_form();
}

void cvn_get_form::hide() {
  screens().hide_get_form();
}

void cvn_get_form::email_click() {
  const cvn::UserRecord &user = context_.user_record();
  // One read serves both the request and the alert, so the address the driver sees is the one
  // passed to the service.
  const QString email = user.text("user_email");
  // The reply is not read: the alert names the record's address whatever the service says.
  context_.gateway().email_form_link(user.user_id(), email);
  // The message is formatted text; the address goes in as it reads.
  context_.alert_box().showalert(
      kSentTitle, QStringLiteral("We have sent an email to ") + email.toHtmlEscaped() +
                      QStringLiteral(" with a link to login and "
                                     "download the form to any device."));
  // Leaves the view in the same way as close_mc does.
  screens().show_physical_menu();
}

void cvn_get_form::download_click() {
  context_.open_website_page(kDownloadPage);
}
