// The driver's account page: signed out, a sign-in form; signed in, how far the driver has got
// with their part of the examination form, its download as a PDF, the last four SSN digits
// that sharing the form is confirmed with, and a sign-out button.
#pragma once

#include "service/account_context.h"
#include "service/documents/exam_form_pdf.h"
#include "service/handlers.h"
#include "service/storage.h"
#include "service/website/account_session.h"
#include "service/website/html.h"
#include "service/website/web_message.h"

#include <string_view>

namespace cvn::service {

inline constexpr std::string_view kAccountPath = "/my-account/";
// The query of the completed form's download (cvn_action=...), which the app opens.
inline constexpr std::string_view kDownloadFormAction = "download-completed-federal-form";

// Signing in checks the password as the app's login does (check_password, settle_sign_in):
// the same refusal and the same work for an unknown address and a wrong password, wrong
// passwords counting towards the account's lock, a locked or expired account told so. A good
// sign-in starts a website session (AccountSessions) and redirects to the page.
//
// The forms (the hidden field "action": "sign-in", "sign-out", "save-ssn") carry a form token
// besides the SameSite=Strict cookies: the sign-in form the value of its own cookie
// (kSignInFormCookie), the others a token derived from the session (form_token_of_session).
// A post whose token does not match gets 403 and changes nothing.
//
// The SSN digits are kept only as a keyed hash (form_sharing.h) and never shown again.
// Thread-safe; nothing of a form, no token and no cookie is logged.
class AccountPage {
public:
  // Uses the clock, password cost, lock count, password age and session idle time of
  // `settings`. Throws std::invalid_argument for settings out of range.
  AccountPage(Storage &storage, const HandlerSettings &settings,
              std::shared_ptr<const ExamFormPdfWriter> forms);

  WebResponse show(const WebRequest &request) const;
  WebResponse submit(const WebRequest &request) const;

private:
  WebResponse sign_in(const WebRequest &request) const;
  WebResponse sign_out(const WebRequest &request) const;
  WebResponse save_ssn(const WebRequest &request) const;
  // The signed-in page of the session `token`, with `note` at its top; nothing when its
  // account is gone.
  std::optional<WebResponse> overview(UserId user, std::string_view token,
                                      const Markup &note) const;

  Storage &storage_;
  AccountContext accounts_;
  AccountSessions sessions_;
  std::shared_ptr<const ExamFormPdfWriter> forms_;
};

} // namespace cvn::service
