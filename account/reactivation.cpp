/*
 * Takes a locked-out driver through e-mail verification and two security questions, working from
 * the user record. reactivate() requests the code and copies the question texts into both layouts;
 * submit() later takes the question ids from the record again, so it must still hold the same
 * questions in the same order. A reply without an error empties the fields and closes the popup.
 */
#include "reactivation.h"

#include "net/client/amf_qt.h"
#include "net/client/call_arguments.h"
#include "net/client/cvn_amfphp.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_loading.h"
#include "shell/screen_context.h"
#include "shell/touch_input.h"

namespace cvn {
namespace {

// Empty for a null record, a missing member or a value that is no id, so the result of question()
// can be passed in unchecked.
std::optional<net::RemoteId> id_member(const amf::Value *record, const char *name) {
  const amf::Value *v = record ? record->member(name) : nullptr;
  return v ? net::RemoteId::from_reply(*v) : std::nullopt;
}

// A reply without a string "error" therefore reads as an empty error, which means success.
QString text_member(const amf::Value *record, const char *name) {
  const amf::Value *v = record ? record->member(name) : nullptr;
  const std::string *text = v ? v->get<std::string>() : nullptr;
  return text ? net::text_of(*text) : QString();
}

} // namespace

ReactivationPopups::ReactivationPopups(ScreenContext &context, QObject *parent)
    : QObject(parent), context_(context),
      landscape_(context.instance(QStringLiteral("reactivate_account_mc"))),
      portrait_(context.instance(QStringLiteral("reactivate_account_mobile_mc"))) {
  wire();
}

void ReactivationPopups::wire() {
  TouchInput &touch = context_.touch();
  // This button belongs to the login-locked popups, not to the two layouts held here, so it is
  // looked up by name.
  for (const char *locked : {"login_locked_mc", "login_locked_mobile_mc"})
    touch.on_click(
        context_.instance(QString::fromLatin1(locked)).child(QStringLiteral("reactivate_mc")),
        [this](const auto &) { reactivate(); });
  for (const Control &layout : {landscape_, portrait_}) {
    touch.on_click(layout.child(QStringLiteral("submit_mc")), [this](const auto &) { submit(); });
    touch.on_click(layout.child(QStringLiteral("cancel_mc")), [this](const auto &) { cancel(); });
  }
  touch.on_click(context_.instance(QStringLiteral("reactivate_account_bg_mc")),
                 [this](const auto &) { context_.screens().clear_keyboard_focus(); });
}

const amf::Value *ReactivationPopups::question(std::size_t index) const {
  const amf::Value *list = context_.user_record().member("security_questions");
  const auto *rows = list ? list->get<amf::Array>() : nullptr;
  // The pointer leads into the user record's own array, so use it at once and do not keep it
  // across a change of the record.
  return rows && index < rows->dense.size() ? &rows->dense[index] : nullptr;
}

void ReactivationPopups::set_note(const char *name, bool shown) {
  for (const Control &layout : {landscape_, portrait_})
    layout.child(QString::fromLatin1(name)).set_visible(shown);
}

void ReactivationPopups::reactivate() {
  context_.gateway().send_verification_email(context_.user_record().user_id());
  for (std::size_t k = 0; k < 2; ++k) {
    if (const amf::Value *q = question(k)) {
      // Indexes count from 0 and field names from 1: question(0) fills question1_txt and
      // question(1) fills question2_txt.
      const QString field = QStringLiteral("question%1_txt").arg(k + 1);
      for (const Control &layout : {landscape_, portrait_})
        layout.child(field).set_text(text_member(q, "question"));
    }
  }
  context_.screens().show_verify_email();
}

void ReactivationPopups::submit() {
  // Only the landscape fields are read, so this relies on answers typed in portrait being copied
  // there.
  const QString answer1 = landscape_.child(QStringLiteral("answer1_txt")).text();
  const QString answer2 = landscape_.child(QStringLiteral("answer2_txt")).text();
  set_note("answer1_error_mc", answer1.isEmpty());
  set_note("answer2_error_mc", answer2.isEmpty());
  if (answer1.isEmpty() || answer2.isEmpty()) return;
  const auto first = id_member(question(0), "question_id");
  const auto second = id_member(question(1), "question_id");
  // A record without two questions cannot be answered; the service would only refuse it.
  if (!first || !second) {
    set_note("error_mc", true);
    return;
  }
  // Shown only once a call is certain, since the reply handler is what hides it here; the early
  // returns above get no reply.
  context_.loading().show();
  // Ids and answers go in matching order: the first id belongs to answer1, the second to answer2.
  context_.gateway().submit_security_answers(context_.user_record().user_id(), *first, *second,
                                             answer1, answer2);
}

// Clears the question texts as well as the answers; reactivate() fills the texts in again.
void ReactivationPopups::empty_fields() {
  for (const Control &layout : {landscape_, portrait_})
    for (const char *name : {"question1_txt", "question2_txt", "answer1_txt", "answer2_txt"})
      layout.child(QString::fromLatin1(name)).set_text({});
}

void ReactivationPopups::cancel() {
  empty_fields();
  context_.screens().hide_reactivate_account();
}

void ReactivationPopups::handle_submit_security_answers(const amf::Value &reply) {
  context_.loading().hide();
  const QString error = text_member(&reply, "error");
  if (error == QLatin1String("invalid_security_answers")) {
    set_note("error_mc", true);
    return;
  }
  set_note("error_mc", false);
  // Any other error keeps the popup and the typed answers, without marking the answers as wrong.
  if (!error.isEmpty()) return;
  empty_fields();
  context_.screens().hide_reactivate_account();
}

} // namespace cvn
