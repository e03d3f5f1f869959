/*
 * Takes the user from typed name and password to the first signed-in screen, and back out again. A
 * tap runs both field tests and sends the call; the reply comes back through handle_login, which
 * either shows why it was refused or stores the user record, loads the user's screens and picks
 * the next one. Registration and the password reset feed their replies into the same method, so
 * each way in ends alike. The record in the shared context is the state that the loaders, the
 * device tagging and logout depend on.
 */
#include "cvn_authentication.h"

#include "net/client/amf_qt.h"
#include "net/client/cvn_amfphp.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_floating_links.h"
#include "shell/cvn_loading.h"
#include "shell/cvn_mobile_menu.h"
#include "shell/screen_catalog.h"
#include "shell/timeout_manager.h"
#include "shell/touch_input.h"

#include <QQuickItem>

using cvn::fits::centred_box;

namespace {

// A reply field read as text: texts as they are, whole numbers in decimal; empty when absent.
QString text_of(const amf::Value *v) {
  if (!v) return {};
  if (const auto *s = v->get<std::string>()) return cvn::net::text_of(*s);
  if (const auto *i = v->get<std::int32_t>()) return QString::number(*i);
  // Fifteen significant digits in the shortest form, so 3.0 reads "3" and 2.5 reads "2.5".
  if (const auto *d = v->get<double>()) return QString::number(*d, 'g', 15);
  if (const auto *b = v->get<bool>()) return *b ? QStringLiteral("true") : QStringLiteral("false");
  return {};
}

// The loose comparison with "0": the number 0 counts as the text "0".
bool is_zero(const amf::Value *v) {
  // An absent field is not zero, so a reply that leaves a flag out does not send the user to the
  // step behind that flag.
  if (!v) return false;
  if (const auto *i = v->get<std::int32_t>()) return *i == 0;
  if (const auto *d = v->get<double>()) return *d == 0;
  if (const auto *s = v->get<std::string>()) return *s == "0";
  return false;
}

// `days_expired` counts when present, other than the empty text and the number zero (the
// text "0" counts).
bool has_days(const amf::Value *v) {
  if (!v || v->is_null_or_undefined()) return false;
  if (const auto *s = v->get<std::string>()) return !s->empty();
  if (const auto *i = v->get<std::int32_t>()) return *i != 0;
  if (const auto *d = v->get<double>()) return *d != 0;
  // Values of the remaining types count by being there, even a false.
  return true;
}

} // namespace

cvn_authentication::cvn_authentication(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("login_mc"), QStringLiteral("login_mobile_mc"),
                       QStringLiteral("login_bg_mc")),
      password_note_(ref, mobileRef), reset_password_(new cvn::PasswordResetPopup(
                                          context, ref,
                                          [this](const amf::Value &reply, const QString &password) {
                                            // handle_login does not touch login_password, so the
                                            // new password is kept here first; otherwise the one
                                            // from the refused sign-in would remain.
                                            login_password = password;
                                            handle_login(reply);
                                          },
                                          this)),
      reactivation_(new cvn::ReactivationPopups(context, this)) {
  declare_screens(context.catalog());
  register_buttons();
}

void cvn_authentication::declare_screens(cvn::ScreenCatalog &catalog) {
  cvn::ScreenDef login = cvn::view_row("login", "login_mc", "login_mobile_mc", "login_bg_mc",
                                       cvn::ViewGroup::LoggedOut);
  login.hides_both_groups = true;
  catalog.add_view(std::move(login));
  catalog.add_popup(cvn::popup_row("login-locked", "login_locked_mc", "login_locked_mobile_mc",
                                   "login_locked_bg_mc", cvn::fits::under_logo,
                                   {1, cvn::FitRule::Limit::UnderHeader, 0,
                                    cvn::FitRule::Left::Centre, cvn::FitRule::Top::Header}));
  catalog.add_popup(cvn::popup_row("reset-password", "reset_password_mc",
                                   "reset_password_mobile_mc", "reset_password_bg_mc",
                                   centred_box(0.9), centred_box(0.9)));
  const cvn::FitRule reactivate{
      0.95, cvn::FitRule::Limit::Screen, 0.95, cvn::FitRule::Left::Centre, cvn::FitRule::Top::Share,
      0.025};
  catalog.add_popup(cvn::popup_row("reactivate-account", "reactivate_account_mc",
                                   "reactivate_account_mobile_mc", "reactivate_account_bg_mc",
                                   reactivate, reactivate));
  // sign_in reads the landscape fields alone, so it depends on this pairing to carry over what is
  // typed in portrait.
  catalog.add_form({"login_mc", "login_mobile_mc", {"username_txt", "password_txt"}});
  catalog.add_form(
      {"reset_password_mc", "reset_password_mobile_mc", {"password_txt", "retype_password_txt"}});
  catalog.add_form(
      {"reactivate_account_mc", "reactivate_account_mobile_mc", {"answer1_txt", "answer2_txt"}});
}

void cvn_authentication::register_buttons() {
  cvn::TouchInput &touch = context_.touch();
  // The handlers go on both layouts, because either can be the one on screen.
  for (const cvn::Control &layout : {ref, mobileRef}) {
    touch.on_click(layout.child(QStringLiteral("signin_button_mc")),
                   [this](const auto &) { sign_in(); });
    touch.on_click(layout.child(QStringLiteral("back_to_register_button_mc")),
                   [this](const auto &) { screens().show_register(); });
    touch.on_click(layout.child(QStringLiteral("forgot_password_button_mc")), [this](const auto &) {
      context_.open_website_page(QStringLiteral("/my-account/reset-password/"));
    });
    const cvn::Control password = layout.child(QStringLiteral("password_txt"));
    // The note shows while the password field has the focus; each key updates its rows
    // (before the key is mirrored to the other layout, so the rows read the field typed in).
    touch.on_click(password, [this](const auto &) { show_password_note(true); });
    // Key releases are followed as well as focus, since the rules must be judged again while the
    // text changes and the focus does not.
    touch.on_key_release(password, [this](int) { update_password_note(); });
    if (QQuickItem *item = password.item())
      connect(item, &QQuickItem::activeFocusChanged, this,
              [this](bool focused) { show_password_note(focused); });
  }
}

// The note is put away on showing and on hiding, so one left open does not reappear with the view.
void cvn_authentication::show() {
  screens().show_login();
  show_password_note(false);
}

void cvn_authentication::hide() {
  screens().hide_login();
  show_password_note(false);
}

void cvn_authentication::show_password_note(bool shown) {
  password_note_.show(shown);
}

// Takes the password error away once all five rules hold but never raises it; raising is left to
// sign_in, so the user is not told of an error while still typing.
cvn::PasswordRules cvn_authentication::update_password_note() {
  const cvn::PasswordRules rules = password_note_.mark(text_now(QStringLiteral("password_txt")));
  if (rules.all()) set_both_visible(QStringLiteral("password_error_mc"), false);
  return rules;
}

void cvn_authentication::sign_in() {
  show_password_note(false);
  // The landscape copy is what is submitted; mirroring keeps it equal to what was typed.
  const QString username = ref.child(QStringLiteral("username_txt")).text();
  const QString password = ref.child(QStringLiteral("password_txt")).text();
  const bool address = cvn::holds_email_address(username.toLower());
  set_both_visible(QStringLiteral("username_error_mc"), !address);
  const cvn::PasswordRules rules = update_password_note();
  set_both_visible(QStringLiteral("password_error_mc"), !rules.all());
  // Both error notes are set before this return, so one tap shows both faults. Nothing is sent or
  // remembered unless both tests pass.
  if (!address || !rules.all()) return;
  screens().clear_keyboard_focus();
  // Stays up until handle_login hides it, which is the first thing done there for a refusal and a
  // success alike.
  context_.loading().show();
  login_username = username;
  login_password = password;
  context_.gateway().login(username, password);
}

// Decides by the `error` field: absent or empty means signed in, while other text means refused
// and ends the method early. On success the order matters: the record is stored, then the screens
// that read it are loaded, then the next screen is chosen.
void cvn_authentication::handle_login(const amf::Value &reply) {
  context_.loading().hide();
  TimeoutManager::setKioskTimeoutEnabled(true);
  TimeoutManager::clearKioskTimeout2();
  const QString error = text_of(reply.member("error"));
  if (!error.isEmpty()) {
    // The record is replaced on a refusal too, and emptied when the reply names no user, so that
    // an earlier user's data does not stay behind.
    const amf::Value *refused_user = reply.member("user");
    context_.user_record().replace(refused_user ? std::optional<amf::Value>(*refused_user)
                                                : std::nullopt);
    if (error == QLatin1String("invalid_login")) {
      const amf::Value *days = reply.member("days_expired");
      // With `days_expired` as the text "3 days" the message reads "login failed, your password
      // was changed 3 days ago"; when the field is absent or empty the general message is used.
      const QString message =
          has_days(days)
              ? QStringLiteral("login failed, your password was changed ") + text_of(days) +
                    QStringLiteral(" ago")
              : QStringLiteral("login failed, please re-enter your information and try again");
      set_both_text(QStringLiteral("error_txt"), message);
      set_both_visible(QStringLiteral("login_error_mc"), true);
    } else if (error == QLatin1String("password_expired")) {
      screens().show_reset_password();
    } else if (const amf::Value *locked = reply.member("locked");
               locked && locked->get<bool>() && *locked->get<bool>()) {
      screens().show_login_locked();
    }
    return;
  }
  context_.header_links().show_signed_in();
  context_.mobile_menu().show_logged_in_menu();
  set_both_visible(QStringLiteral("login_error_mc"), false);
  show_password_note(false);
  password_note_.reset();
  // Must come before the two steps below, because the loaders and the tagging run at once and
  // would otherwise find the previous record.
  context_.user_record().replace(reply);
  load_user_info();
  // Tagging is optional: calling an unbound std::function would throw, hence the test.
  if (tag_device_) tag_device_();
  // Emptied in both layouts, so the password does not wait in the form for whoever sees the login
  // view after a logout.
  for (const char *field : {"username_txt", "password_txt"})
    set_both_text(QString::fromLatin1(field), {});
  // The first unfinished step wins. With email_verified "0" and security_questions_setup "0" the
  // e-mail comes first; with 1 and 0 the questions do; with neither at zero the dashboard opens.
  if (is_zero(reply.member("email_verified")))
    screens().show_verify_email();
  else if (is_zero(reply.member("security_questions_setup")))
    screens().show_security_questions();
  else
    screens().show_dashboard();
}

// The popup judges the reply, and calls back into handle_login through the function given to it in
// the constructor.
void cvn_authentication::handle_update_password(const amf::Value &reply) {
  reset_password_->handle_update_password(reply);
}

void cvn_authentication::handle_submit_security_answers(const amf::Value &reply) {
  reactivation_->handle_submit_security_answers(reply);
}

// Runs the bound loaders one after the other in the order they were bound; with none bound it does
// nothing.
void cvn_authentication::load_user_info() {
  for (const auto &load : user_screens_.load)
    load();
}

// Tells the service when the record holds a usable user id, then clears the screens whether or not
// it did. It does not wait for an answer, so the user gets out even when the service is out of
// reach.
void cvn_authentication::logout() {
  if (const cvn::UserRecord &record = context_.user_record(); record.has_value()) {
    if (const auto id = cvn::net::RemoteId::from_reply(
            record.member("user_id") ? *record.member("user_id") : amf::Value()))
      context_.gateway().logout(*id);
  }
  context_.mobile_menu().show_logged_out_menu();
  screens().hide_activity_alert();
  screens().hide_loading();
  screens().hide_popups();
  // The resets run once the popups are closed and before the login view is shown.
  for (const auto &reset : user_screens_.reset)
    reset();
  context_.header_links().show_signed_out();
  show();
}
