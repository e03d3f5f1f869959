/*
 * Checks a newly typed password, sends it with the user name and old password from the login view,
 * and passes a reply without an error on as a sign-in. save() keeps the sent password until
 * handle_update_password() hands it to the callback with the reply. A refused change leaves the
 * popup open with its fields intact for another try, while success and cancel both end in close().
 */
#include "password_reset.h"

#include "net/client/cvn_amfphp.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_loading.h"
#include "shell/screen_context.h"
#include "shell/touch_input.h"

#include <QQuickItem>

#include <utility>

namespace cvn {
namespace {

// A missing or non-string member gives an empty string, which handle_update_password() takes as
// success.
QString error_of(const amf::Value &reply) {
  const amf::Value *error = reply.member("error");
  const std::string *text = error ? error->get<std::string>() : nullptr;
  return text ? QString::fromStdString(*text) : QString();
}

} // namespace

// note_ is built from landscape_ and portrait_, so both must stay declared before it: members are
// initialised in declaration order.
PasswordResetPopup::PasswordResetPopup(ScreenContext &context, Control login_view,
                                       SignedIn signed_in, QObject *parent)
    : QObject(parent), context_(context),
      landscape_(context.instance(QStringLiteral("reset_password_mc"))),
      portrait_(context.instance(QStringLiteral("reset_password_mobile_mc"))),
      login_view_(login_view), note_(landscape_, portrait_), signed_in_(std::move(signed_in)) {
  wire();
}

void PasswordResetPopup::wire() {
  TouchInput &touch = context_.touch();
  for (const Control &layout : {landscape_, portrait_}) {
    touch.on_click(layout.child(QStringLiteral("save_mc")), [this](const auto &) { save(); });
    touch.on_click(layout.child(QStringLiteral("cancel_mc")), [this](const auto &) { cancel(); });
    const Control password = layout.child(QStringLiteral("password_txt"));
    touch.on_click(password, [this](const auto &) { note_.show(true); });
    touch.on_key_release(password, [this](int) { update_password_note(); });
    // The click above only shows the note; losing focus is what hides it while the popup stays
    // open.
    if (QQuickItem *item = password.item())
      connect(item, &QQuickItem::activeFocusChanged, this,
              [this](bool focused) { note_.show(focused); });
  }
  touch.on_click(context_.instance(QStringLiteral("reset_password_bg_mc")),
                 [this](const auto &) { context_.screens().clear_keyboard_focus(); });
}

QString PasswordResetPopup::field(const char *name) const {
  return landscape_.child(QString::fromLatin1(name)).text();
}

void PasswordResetPopup::set_note(const char *name, bool shown) {
  for (const Control &layout : {landscape_, portrait_})
    layout.child(QString::fromLatin1(name)).set_visible(shown);
}

PasswordRules PasswordResetPopup::update_password_note() {
  // The rows follow the field being typed in, before its copy reaches the other layout.
  const Control typed = context_.screens().is_portrait() ? portrait_ : landscape_;
  const PasswordRules rules = note_.mark(typed.child(QStringLiteral("password_txt")).text());
  // Typing can clear this error but never raise it; that waits for save().
  if (rules.all()) set_note("password_error_mc", false);
  return rules;
}

void PasswordResetPopup::save() {
  const QString password = field("password_txt");
  const bool rules_met = check_password(password).all();
  const bool same = password == field("retype_password_txt");
  // Both notes are set before the return, so one press reports an unmet rule and a mismatch
  // together, and clears whichever has been put right.
  set_note("password_error_mc", !rules_met);
  set_note("retype_password_error_mc", !same);
  if (!rules_met || !same) return;
  context_.loading().show();
  // Kept at sending because close() empties the fields before the callback needs the password.
  sent_password_ = password;
  context_.gateway().update_password(login_view_.child(QStringLiteral("username_txt")).text(),
                                     login_view_.child(QStringLiteral("password_txt")).text(),
                                     password);
}

void PasswordResetPopup::close(std::initializer_list<const char *> notes) {
  for (const Control &layout : {landscape_, portrait_})
    for (const char *name : {"password_txt", "retype_password_txt"})
      layout.child(QString::fromLatin1(name)).set_text({});
  for (const char *note : notes)
    set_note(note, false);
  note_.show(false);
  note_.reset();
  context_.screens().hide_reset_password();
}

void PasswordResetPopup::cancel() {
  close({"password_error_mc", "retype_password_error_mc", "expired_password_error_mc",
         "invalid_password_error_mc"});
}

void PasswordResetPopup::handle_update_password(const amf::Value &reply) {
  context_.loading().hide();
  const QString error = error_of(reply);
  if (!error.isEmpty()) {
    // Both notes follow this reply, so one left from an earlier try goes away: "invalid_login"
    // hides the expired note and shows the invalid one.
    set_note("expired_password_error_mc", error == QLatin1String("password_expired"));
    set_note("invalid_password_error_mc",
             error == QLatin1String("invalid_password") || error == QLatin1String("invalid_login"));
    return;
  }
  // save() hid the other two notes before it sent the change.
  close({"expired_password_error_mc", "invalid_password_error_mc"});
  // The exchange empties sent_password_ as it hands the value over, so the popup does not hold on
  // to it.
  signed_in_(reply, std::exchange(sent_password_, {}));
}

} // namespace cvn
