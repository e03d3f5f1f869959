/*
 * Turns the user record into to-do marks and an expiry line, and routes taps to the screens that
 * complete each item. load_dashboard recomputes the first three items each time it runs, including
 * whenever the record signals a save, while the signature item changes only through
 * signature_complete. Taps go to the exam menu, the screen manager or the callbacks supplied from
 * outside.
 */
#include "cvn_dashboard.h"

#include "certificate_dates.h"
#include "dashboard_marks.h"
#include "platform/clock.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_exam_menu.h"
#include "shell/screen_catalog.h"
#include "shell/touch_input.h"

#include <QDateTime>

const QString cvn_dashboard::kNoExpiryMessage =
    QStringLiteral("Add the dates of your current certificate");

// exam_menu is kept as a reference and used at each tap, so it has to outlive this controller.
cvn_dashboard::cvn_dashboard(cvn::ScreenContext &context, cvn_exam_menu &exam_menu,
                             std::function<void()> sign_out)
    : ScreenController(context, QStringLiteral("dashboard_mc"),
                       QStringLiteral("dashboard_mobile_mc"), QStringLiteral("dashboard_bg_mc")),
      exam_menu_(exam_menu), sign_out_(std::move(sign_out)) {
  // Portrait: the screen's width under the header; the layout scrolls what the screen does
  // not show.
  cvn::ScreenDef view =
      cvn::view_row("dashboard", "dashboard_mc", "dashboard_mobile_mc", "dashboard_bg_mc",
                    cvn::ViewGroup::LoggedIn, cvn::fits::under_logo_left, cvn::fits::under_header);
  view.hides_both_groups = true;
  context.catalog().add_view(std::move(view));
  // A saved form's reply is the new record: the marks follow it without a new login.
  connect(&context.user_record(), &cvn::UserRecord::saved, this, &cvn_dashboard::load_dashboard);
  register_buttons();
}

void cvn_dashboard::register_buttons() {
  cvn::TouchInput &touch = context_.touch();
  // Wraps a handler that takes no arguments so it fits the click signature. The function is moved
  // into the stored lambda, because the local one is gone by the time a tap arrives.
  auto on_tap = [&touch](const cvn::Control &control, std::function<void()> fn) {
    touch.on_click(control, [fn = std::move(fn)](const cvn::PointerInfo &) { fn(); });
  };
  for (const cvn::Control &layout : {ref, mobileRef}) {
    // Holds the loop's layout by reference, which is fine because it is called only within the
    // same pass; the tap handlers themselves capture just this.
    auto named = [&layout](const char *name) { return layout.child(QString::fromLatin1(name)); };
    on_tap(named("todo_button1_mc"), [this] { exam_menu_.personal_click(); });
    on_tap(named("todo_button2_mc"), [this] { exam_menu_.medical_history_click(); });
    on_tap(named("todo_button3_mc"), [this] { certification_click(); });
    on_tap(named("todo_button4_mc"), [this] { exam_menu_.qa_click(); });
    on_tap(named("todo_button5_mc"), [this] { exam_menu_.signature_click(); });
  }
  // The places the portrait layout reaches through the side menu instead.
  auto named = [this](const char *name) { return ref.child(QString::fromLatin1(name)); };
  on_tap(named("things_to_know_button_mc"), [this] { screens().show_things_you_should_know(); });
  on_tap(named("certification_button_mc"), [this] { certification_click(); });
  on_tap(named("exam_form_mc"), [this] { exam_menu_.show(); });
  on_tap(named("find_examiner_button_mc"), [this] {
    // Tested at the tap and not at registration, so bind_find_examiners may be called after
    // construction; until then a tap does nothing.
    if (find_examiners_) find_examiners_();
  });
  on_tap(named("manage_account_mc"),
         [this] { context_.open_website_page(QStringLiteral("/my-account/")); });
  on_tap(named("signout_mc"), [this] {
    if (sign_out_) sign_out_();
  });
}

void cvn_dashboard::show() {
  screens().show_dashboard();
}

void cvn_dashboard::hide() {
  screens().hide_dashboard();
}

void cvn_dashboard::certification_click() {
  screens().show_certification();
}

void cvn_dashboard::mark_item(int index, bool done) {
  const QString n = QString::number(index);
  auto [check, check_portrait] = both(QStringLiteral("todo_check%1_mc").arg(n));
  check.set_look(done ? kDoneLook : kToDoLook);
  check_portrait.set_look(done ? kDoneLook : kToDoLook);
  set_both_visible(QStringLiteral("todo_button%1_mc").arg(n), !done);
}

void cvn_dashboard::load_dashboard() {
  const cvn::UserRecord &record = context_.user_record();
  mark_item(1, cvn::personal_information_done(record));
  mark_item(2, cvn::medical_history_done(record));
  // The time is read once per call, so a certificate that runs out while the dashboard stays open
  // keeps its mark until the next load. With an expiration of 10 March, a load on 9 March marks it
  // done and one on 10 March does not.
  mark_item(3, cvn::is_current(record, QDateTime::fromMSecsSinceEpoch(context_.clock().now_ms())));
  // The date as the service formatted it; with none, what to do about it rather than a
  // sentence that stops short.
  const QString expiry = record.text("expiration_date_formatted");
  // This line depends only on the formatted text, while the mark above is computed from the
  // separate year, month and day, so neither follows from the other.
  set_both_text(QStringLiteral("certificate_expiration_message_txt"),
                expiry.isEmpty() ? kNoExpiryMessage
                                 : QStringLiteral("your certificate will expire on ") + expiry);
}

void cvn_dashboard::signature_complete() {
  mark_item(5, true);
}
