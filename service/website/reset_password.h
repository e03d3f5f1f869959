// The reset-password page: a driver who forgot the password asks for a code by e-mail,
// then sends the address, the code and a new password twice.
#pragma once

#include "service/handlers.h"
#include "service/mail_drop.h"
#include "service/passwords.h"
#include "service/storage.h"
#include "service/website/web_message.h"

#include <memory>
#include <optional>
#include <string_view>

namespace cvn::service {

inline constexpr std::string_view kResetPasswordPath = "/my-account/reset-password/";

// The page's two forms, told apart by their hidden "step" field:
//  - "send-code" (email): when an account has the address and may get another code
//    (may_send_code), a code is queued and mailed. The answer is the same whatever the
//    address, so the page tells no one whether an account exists.
//  - "new-password" (email, code, new_password, confirm_password): the two passwords must
//    match and meet the five rules; then the code must be the account's live code
//    (check_code: a wrong one counts a try), and only then is the password checked against
//    the current and the previous one. An unknown address and a wrong code get the same
//    answer, after the same hashing work. The code is used up only by the change itself.
// Thread-safe; nothing of a form is logged.
class ResetPasswordPage {
public:
  // Uses the clock, password cost, Maildir, sender and mail log of `settings`.
  ResetPasswordPage(Storage &storage, const HandlerSettings &settings);

  WebResponse show(const WebRequest &request) const;
  WebResponse submit(const WebRequest &request);

private:
  WebResponse send_code(const WebRequest &request);
  WebResponse set_password(const WebRequest &request);
  // Whether `password` is the account's current or previous one; two hash checks either
  // way, also with no account.
  bool used_before(const std::optional<Account> &account, std::string_view password) const;

  Storage &storage_;
  std::shared_ptr<const TimeSource> clock_;
  PasswordHasher hasher_;
  std::optional<MailDrop> mail_;
};

} // namespace cvn::service
