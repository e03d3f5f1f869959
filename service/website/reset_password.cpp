/*
 * Runs the two steps of a forgotten-password reset. show picks a form from the query; submit picks
 * send_code or set_password from the form's "step" field. send_code queues a code in one unit of
 * work and delivers mail after it. set_password first does the checks that need no account, then
 * the slow hashing, and only then opens the transaction that checks the code and stores the new
 * hash. Each refusal shows the code form again with a note.
 */
#include "service/website/reset_password.h"

#include "service/account_rules.h"
#include "service/website/html.h"

namespace cvn::service {
namespace {

constexpr std::string_view kTitle = "Reset your password";

constexpr std::string_view kBadAddress = "Enter an e-mail address such as name@example.com.";
constexpr std::string_view kCodeSent =
    "If an account has that address, we sent it a code. It works once, for 15 minutes. Enter it "
    "below with your new password. The e-mail can take a minute to arrive.";
constexpr std::string_view kWrongCode =
    "That code does not work for that address. Check both, or ask for a new code: a code works "
    "once, for 15 minutes, and after five wrong tries it stops working.";
constexpr std::string_view kPasswordsDiffer = "The two new passwords are not the same.";
constexpr std::string_view kRulesUnmet = "The new password does not meet the rules below.";
constexpr std::string_view kUsedBefore =
    "Choose a password you have not used before: this one is your current or your previous "
    "password.";
constexpr std::string_view kChangedMeanwhile =
    "Your password was changed while you were on this page. Please send the form again.";

// Thrown inside a unit of work to roll it back, so the accepted code stays usable.
struct KeepTheCode {
  // A view, so it must refer to text that outlives the throw, as the constants above do.
  std::string_view why;
};

WebResponse request_form(std::string_view email, std::string_view note) {
  return html_page(200, kTitle,
                   Markup{fill_slots(page_fragment("reset-request.html"),
                                     {{"notice", notice(note, true)}, {"email", email}})});
}

WebResponse code_form(std::string_view email, std::string_view code, std::string_view note,
                      bool error) {
  return html_page(
      200, kTitle,
      Markup{fill_slots(page_fragment("reset-code.html"),
                        {{"notice", notice(note, error)}, {"email", email}, {"code", code}})});
}

} // namespace

ResetPasswordPage::ResetPasswordPage(Storage &storage, const HandlerSettings &settings)
    : storage_(storage), clock_(settings.clock ? settings.clock : system_time()),
      hasher_(settings.password_cost) {
  // With no mail directory mail_ stays empty; send_code still queues codes but delivers nothing
  // itself.
  if (!settings.mail_dir.empty())
    mail_.emplace(settings.mail_dir, settings.mail_from, settings.log);
}

WebResponse ResetPasswordPage::show(const WebRequest &request) const {
  if (request.query.value("step") == "code") return code_form("", "", "", false);
  return request_form("", "");
}

WebResponse ResetPasswordPage::submit(const WebRequest &request) {
  const std::string step = request.form.value("step");
  if (step == "send-code") return send_code(request);
  if (step == "new-password") return set_password(request);
  return message_page(400, kTitle, "The page could not read the form. Go back and try again.");
}

WebResponse ResetPasswordPage::send_code(const WebRequest &request) {
  const std::string email = trimmed(request.form.value("email"));
  if (!is_acceptable_email(email)) return request_form(email, kBadAddress);
  const UnixSeconds now = clock_->now();
  storage_.transaction([&](UnitOfWork &uow) {
    const auto account = uow.accounts().find_by_email(email);
    if (account && may_send_code(uow, *account, now))
      queue_new_code(uow, *account, now, "choose a new password");
  });
  // Placed after the unit of work, so the message queued there is already stored when delivery
  // looks for it.
  if (mail_) mail_->deliver_pending(storage_, clock_->now());
  return code_form(email, "", kCodeSent, false);
}

WebResponse ResetPasswordPage::set_password(const WebRequest &request) {
  const std::string email = trimmed(request.form.value("email"));
  const std::string code = trimmed(request.form.value("code"));
  // Unlike the address and the code, the password is not trimmed: blanks around it are part of it.
  const std::string password = request.form.value("new_password");
  // Checks that need no account come first, and do not spend the code's tries.
  if (password != request.form.value("confirm_password"))
    return code_form(email, code, kPasswordsDiffer, true);
  if (!is_acceptable_new_password(password)) return code_form(email, code, kRulesUnmet, true);

  // A snapshot from before the hashing. An address that is not acceptable leaves it empty and is
  // then handled like an unknown one.
  std::optional<Account> account;
  if (is_acceptable_email(email))
    account = storage_.read([&](UnitOfWork &uow) { return uow.accounts().find_by_email(email); });
  // The hashing happens before the code is checked and whether or not the address has an
  // account, so neither a wrong code nor an unknown address answers sooner.
  const bool reused = used_before(account, password);
  // Computed outside the write transaction, so the transaction does not stay open during the slow
  // hashing, even though the result is dropped when the code turns out wrong.
  const std::string hash = hasher_.hash(password);
  if (!account) {
    // The write transaction a wrong code takes (no account has id 0).
    storage_.transaction([](UnitOfWork &uow) { uow.codes().count_try(0); });
    return code_form(email, "", kWrongCode, true);
  }

  const UnixSeconds now = clock_->now();
  try {
    const bool changed = storage_.transaction([&](UnitOfWork &uow) {
      // The code is checked before reused is looked at: someone without a working code gets
      // kWrongCode and does not learn that the password matches an old one.
      if (check_code(uow, account->id, code, now) != CodeCheck::Accepted)
        return false; // commits the counted try
      // Another request may have changed the password since the snapshot, and then reused was
      // worked out against outdated hashes. Both hashes must still match; otherwise the driver
      // sends the form again and everything is worked out afresh.
      const auto current = uow.accounts().find(account->id);
      if (!current || current->password_hash != account->password_hash ||
          current->previous_password_hash != account->previous_password_hash)
        throw KeepTheCode{kChangedMeanwhile};
      if (reused) throw KeepTheCode{kUsedBefore};
      set_new_password(uow, account->id, hash, now);
      return true;
    });
    if (!changed) return code_form(email, "", kWrongCode, true);
  } catch (const KeepTheCode &keep) {
    // The code is filled in again here, since the rollback left it usable. After a wrong code the
    // field comes back empty.
    return code_form(email, code, keep.why, true);
  }
  return html_page(200, "Password changed", Markup{std::string(page_fragment("reset-done.html"))});
}

bool ResetPasswordPage::used_before(const std::optional<Account> &account,
                                    std::string_view password) const {
  bool used = false;
  // Two rounds in every case: an account with no previous hash gets one real check and one
  // verify_nothing, and no account gets two verify_nothing calls.
  for (const std::string *hash : {account ? &account->password_hash : nullptr,
                                  account ? &account->previous_password_hash : nullptr}) {
    // verify stands left of the "||" so that it runs even when the first hash already matched.
    if (hash && !hash->empty())
      used = hasher_.verify(*hash, password) || used;
    else
      hasher_.verify_nothing(password);
  }
  return used;
}

} // namespace cvn::service
