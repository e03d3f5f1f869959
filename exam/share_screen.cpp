#include "share_screen.h"

#include "shell/alerts.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/reply_fields.h"
#include "shell/screen_catalog.h"
#include "shell/touch_input.h"

#include <cmath>

namespace cvn {

namespace {
const QString kPopup = QStringLiteral("ssn_popup_mc");
const QString kDigitsPath = QStringLiteral("ssn_popup_mc/last4_txt");
const QString kDigits = QStringLiteral("last4_txt");
const QString kCode = QStringLiteral("access_code_txt");
const QString kExpiry = QStringLiteral("expiration_txt");
constexpr qint64 kTickMs = 1000;
} // namespace

const QString ShareScreen::kErrorTitle = QStringLiteral("An Error Occurred");
const QString ShareScreen::kErrorMessage =
    QStringLiteral("Sorry about that, seems we are having problems! Contact us if this problem "
                   "persists");

ShareScreen::ShareScreen(ScreenContext &context, const char *view, const char *landscape,
                         const char *portrait, const char *background)
    : ScreenController(context, QString::fromLatin1(landscape), QString::fromLatin1(portrait),
                       QString::fromLatin1(background)),
      view_(QString::fromLatin1(view)) {
  context.catalog().add_view(view_row(view, landscape, portrait, background, ViewGroup::LoggedIn,
                                      fits::top_panel, fits::top_panel));
  context.catalog().add_form(
      {QString::fromLatin1(landscape), QString::fromLatin1(portrait), {kDigitsPath}});
  register_buttons();
}

ShareScreen::~ShareScreen() {
  stop_countdown();
}

void ShareScreen::register_buttons() {
  TouchInput &touch = context_.touch();
  auto on_tap = [&touch](const Control &control, std::function<void()> fn) {
    touch.on_click(control, [fn = std::move(fn)](const PointerInfo &) { fn(); });
  };
  for (const Control &layout : {ref, mobileRef}) {
    const Control popup = layout.child(kPopup);
    // The screen's own close control (the shallowest of its name), then the popup's close
    // and cancel controls.
    on_tap(layout.child(QStringLiteral("close_mc")), [this] { leave(); });
    on_tap(popup.child(QStringLiteral("close_mc")), [this] { leave(); });
    on_tap(popup.child(QStringLiteral("cancel_mc")), [this] { leave(); });
    on_tap(popup.child(QStringLiteral("submit_btn")), [this] { submit(); });
    // The popup's background takes the focus from the digits, closing the soft keyboard. A
    // tap on its bare dim only: it lies over the header too, whose taps stay the header's.
    touch.on_page_tap(popup.child(QStringLiteral("bg_mc")),
                      [this](const PointerInfo &) { screens().clear_keyboard_focus(); });
  }
}

void ShareScreen::show() {
  screens().show_view(view_);
}

void ShareScreen::hide() {
  screens().hide_view(view_);
}

void ShareScreen::leave() {
  screens().show_physical_menu();
}

void ShareScreen::submit() {
  screens().show_loading();
  pending_.sent();
  // Sent as typed: the service decides whether the digits are the user's.
  share(context_.user_record().user_id(), ref.at(kDigitsPath).text());
}

void ShareScreen::handle_show(const amf::Value &reply) {
  if (!pending_.take()) return;
  screens().hide_loading();
  const QString code = text_in(reply.member("access_code"));
  const std::optional<double> seconds = number_in(reply.member("seconds_left"));
  // Without a code, or without a time it is valid for, there is nothing to hand on.
  if (is_empty_reply(reply) || code.isEmpty() || !seconds || *seconds < 0 ||
      *seconds > kMaxSecondsLeft) {
    context_.alert_box().showalert(kErrorTitle, kErrorMessage);
    return;
  }
  set_both_visible(kPopup, false);
  set_both_text(kCode, code);
  expires_at_ms_ = context_.clock().now_ms() + qint64(std::ceil(*seconds)) * 1000;
  stop_countdown();
  count_down();
  if (expires_at_ms_ > context_.clock().now_ms())
    countdown_ = context_.clock().start_timer(kTickMs, true, [this] { count_down(); });
  code_shown();
}

void ShareScreen::count_down() {
  const qint64 left_ms = expires_at_ms_ - context_.clock().now_ms();
  if (left_ms <= 0 && countdown_ != 0) {
    // The code no longer opens the form: back to the popup for a new one.
    clear_screen();
    return;
  }
  set_both_text(kExpiry, expiry_text((std::max<qint64>(left_ms, 0) + 999) / 1000));
}

void ShareScreen::stop_countdown() {
  if (countdown_ != 0) context_.clock().stop_timer(countdown_);
  countdown_ = 0;
}

void ShareScreen::reset() {
  pending_.reset();
  clear_screen();
}

void ShareScreen::clear_screen() {
  stop_countdown();
  expires_at_ms_ = 0;
  set_both_visible(kPopup, true);
  set_both_text(kDigits, QString());
  set_both_text(kCode, QString());
  set_both_text(kExpiry, QString());
}

QString ShareScreen::expiry_text(qint64 seconds_left) {
  if (seconds_left > 60) return QString::number((seconds_left + 59) / 60) + " MINUTES";
  return QString::number(seconds_left) + " SECONDS";
}

} // namespace cvn
