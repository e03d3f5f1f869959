/*
 * Serves the account page: signing in and out, an overview of how far the exam form is, its
 * download, and saving the Social Security digits. show answers visits, and submit passes each
 * posted form to its own method. Two cookies carry the state: the form cookie is matched with a
 * hidden field before a password is looked at, and the session cookie leads to the user. Signing
 * out and saving the digits also need a token derived from the session.
 */
#include "service/website/account_page.h"

#include "service/exam_forms.h"
#include "service/form_sharing.h"
#include "service/sign_in.h"
#include "service/website/form_download.h"
#include "service/website/form_progress.h"
#include "service/website/html.h"

#include <string>

namespace cvn::service {
namespace {

constexpr std::string_view kTitle = "Your account";

constexpr std::string_view kRefused =
    "That e-mail address and password do not match an account. Check both and try again.";
constexpr std::string_view kMissing = "Enter your e-mail address and your password.";
constexpr std::string_view kFormTooOld =
    "For your safety, signing in works only from this page as the service showed it. Please "
    "sign in again.";
constexpr std::string_view kSessionEnded =
    "You were signed out: the page was not used for a while, or you signed in long ago. Please "
    "sign in again.";
constexpr std::string_view kSignedOut = "You are signed out.";
constexpr std::string_view kNotOnTheWebsite =
    "That part of your account is not on the website yet. You can do it in the Corvane app.";

constexpr std::string_view kSignInToDownload = "Sign in to download your completed form.";
constexpr std::string_view kSsnSaved =
    "The last 4 digits of your Social Security number are saved. The app asks for them before "
    "it gives an access code for your examiner or your motor carrier.";
constexpr std::string_view kSsnMissing =
    "To share your form with your examiner or your motor carrier from the app, save the last 4 "
    "digits of your Social Security number here first. The app asks for them each time.";
constexpr std::string_view kSsnNotDigits =
    "Enter exactly 4 digits: the last 4 of your Social Security number.";
constexpr std::string_view kSsnStored = "Saved. Only a protected check value is kept, never the "
                                        "digits themselves.";

struct StepText {
  FormStep step;
  std::string_view id, name, to_do;
};
// The page lists the steps in this order. Whether one is done is looked up by its `step` value,
// not by its position, so rows can be moved without mixing up the marks.
constexpr StepText kSteps[kFormSteps] = {
    {FormStep::Personal, "personal", "Personal information",
     "Fill in your name, address, date of birth and driver's licence in the app."},
    {FormStep::MedicalHistory, "medical-history", "Medical history",
     "Write down your medicines, operations, other health history or the doctors who treat "
     "you, in the app."},
    {FormStep::Certificate, "certificate", "Medical certificate",
     "Save the expiry date of your current medical certificate in the app."},
    {FormStep::Questionnaire, "health-questions", "Health questions",
     "Answer the health questions in the app."},
    {FormStep::Signature, "signature", "Signature", "Sign your part of the form in the app."},
};

// Whether a sign-in is on its way to the download: it came from the download's address, or
// from a sign-in form shown there.
bool heads_for_download(const WebRequest &request) {
  // A missing cvn_action compares unequal, so a plain visit is not taken for a download. The
  // hidden field carries the wish through the post of the sign-in form.
  return request.query.find("cvn_action") == kDownloadFormAction ||
         request.form.value("then") == "download";
}

// The sign-in form. Its token is the browser's form cookie when it has a well-formed one (so
// pages open in two tabs both work), else a new one, set with the answer.
WebResponse sign_in_form(const WebRequest &request, int status, std::string_view email,
                         const Markup &note) {
  std::string token;
  bool fresh = false;
  // A cookie that is not a well-formed token is replaced, as sign_in would refuse it. The token
  // also goes into the form's hidden field, and sign_in compares the two.
  if (const auto cookie = request.cookie(kSignInFormCookie); cookie && is_web_token(*cookie)) {
    token = std::string(*cookie);
  } else {
    token = new_web_token();
    fresh = true;
  }
  WebResponse r =
      html_page(status, kTitle,
                Markup{fill_slots(page_fragment("account-sign-in.html"),
                                  {{"notice", note},
                                   {"form_token", token},
                                   {"then", heads_for_download(request)
                                                ? Markup{R"(<input type="hidden" name="then" )"
                                                         R"(value="download">)"}
                                                : Markup{}},
                                   {"email", email}})});
  if (fresh) r.add_header("Set-Cookie", sign_in_form_cookie(token));
  return r;
}

// The date goes into hand-built Markup, so it must be escaped here. None leaves the switch for the
// neutral note at the end.
Markup certificate_note(const FormProgress &progress) {
  switch (progress.certificate) {
  case CertificateDate::Current:
    return Markup{R"(<p class="note done">Your medical certificate expires on )" +
                  escape_html(progress.certificate_expiry) + ".</p>"};
  case CertificateDate::Expired:
    return Markup{R"(<p class="note error">Your medical certificate expired on )" +
                  escape_html(progress.certificate_expiry) + ".</p>"};
  case CertificateDate::None:
    break;
  }
  return Markup{R"(<p class="note">No certificate date saved yet.</p>)"};
}

Markup step_rows(const FormProgress &progress) {
  std::string rows;
  for (const StepText &step : kSteps) {
    const bool done = progress.is_done(step.step);
    rows += fill_slots(
        page_fragment("account-step.html"),
        {{"id", step.id},
         {"look", done ? "done" : "todo"},
         {"mark", done ? "\u2713" : ""},
         {"name", step.name},
         {"state", done ? "Done" : "To do"},
         {"hint", done ? Markup{}
                       : Markup{R"(<span class="hint">)" + escape_html(step.to_do) + "</span>"}}});
  }
  return Markup{std::move(rows)};
}

} // namespace

// sessions_ takes its clock from accounts_, so accounts_ must stay declared before it in the
// class.
AccountPage::AccountPage(Storage &storage, const HandlerSettings &settings,
                         std::shared_ptr<const ExamFormPdfWriter> forms)
    : storage_(storage), accounts_(settings),
      sessions_(accounts_.clock, settings.session_idle_seconds), forms_(std::move(forms)) {}

// Gives the first answer that applies: the PDF, the overview, the sign-in form with a note that
// the session ended, or the plain sign-in form. A download without a stored form falls through to
// the overview.
WebResponse AccountPage::show(const WebRequest &request) const {
  const auto action = request.query.find("cvn_action");
  const bool download = action == kDownloadFormAction;
  const auto token = request.cookie(kSessionCookie);
  if (token && !token->empty()) {
    if (const auto user = sessions_.resume(storage_, *token)) {
      if (download)
        if (const auto form = stored_exam_form(storage_, *user, accounts_.clock->now()))
          return pdf_download(forms_->write(*form));
      // There is no overview when the account no longer exists; the visitor is then treated like
      // one whose session ended.
      if (auto page = overview(*user, *token, notice(action ? kNotOnTheWebsite : "", false)))
        return std::move(*page);
    }
    WebResponse r = sign_in_form(request, 200, "", notice(kSessionEnded, false));
    // Without this the browser would keep sending the dead token and get the same notice on each
    // visit. It is added beside the Set-Cookie that sign_in_form may already have put in.
    r.add_header("Set-Cookie", ended_session_cookie());
    return r;
  }
  return sign_in_form(request, 200, "", notice(download ? kSignInToDownload : "", false));
}

WebResponse AccountPage::submit(const WebRequest &request) const {
  const std::string action = request.form.value("action");
  if (action == "sign-in") return sign_in(request);
  if (action == "sign-out") return sign_out(request);
  if (action == "save-ssn") return save_ssn(request);
  return message_page(400, kTitle, "The page could not read the form. Go back and try again.");
}

WebResponse AccountPage::sign_in(const WebRequest &request) const {
  const std::string email = trimmed(request.form.value("email"));
  // The form token first: a post from another site stops here, before any password is
  // checked or counted.
  const auto cookie = request.cookie(kSignInFormCookie);
  const auto sent = request.form.find("form_token");
  // Both copies must be there and equal. Another site can make the browser post here but cannot
  // read the cookie to fill in the field. The form comes back with the e-mail address kept and a
  // token that fits the cookie.
  if (!cookie || !sent || !is_web_token(*cookie) || !same_token(*sent, *cookie))
    return sign_in_form(request, 403, email, notice(kFormTooOld, true));

  const std::string password = request.form.value("password");
  if (email.empty() || password.empty())
    return sign_in_form(request, 200, email, notice(kMissing, true));

  const UnixSeconds now = accounts_.clock->now();
  // The password is checked before the transaction opens, so none is held open meanwhile.
  // settle_sign_in then turns the result into a verdict inside it, with the same `now`.
  const PasswordCheck check = check_password(accounts_, storage_, email, password, now);
  std::string token;
  const SignInVerdict verdict = storage_.transaction([&](UnitOfWork &uow) {
    const SignIn outcome = settle_sign_in(accounts_, uow, check, now);
    // The session starts in the transaction that settles the sign-in, so the two are stored
    // together or not at all. For the other verdicts `token` stays empty, and they return below
    // before it is used.
    if (outcome.verdict == SignInVerdict::Accepted)
      token = sessions_.start(uow, outcome.account->id);
    return outcome.verdict;
  });

  switch (verdict) {
  case SignInVerdict::Refused:
    return sign_in_form(request, 200, email, notice(kRefused, true));
  case SignInVerdict::Locked:
    return sign_in_form(request, 200, email,
                        Markup{std::string(page_fragment("account-locked.html"))});
  case SignInVerdict::Expired:
    return sign_in_form(request, 200, email,
                        Markup{std::string(page_fragment("account-expired.html"))});
  case SignInVerdict::Accepted:
    break;
  }
  // A session this browser held before ends: one browser, one session.
  if (const auto old = request.cookie(kSessionCookie)) sessions_.end(storage_, *old);
  // Answered with a redirect, so reloading the page does not send the password again.
  WebResponse r = message_page(303, kTitle, "You are signed in.");
  // For a download the redirect leads to the address that show answers with the PDF; the session
  // cookie set here signs that request in.
  r.set_header("Location",
               heads_for_download(request)
                   ? std::string(kAccountPath) + "?cvn_action=" + std::string(kDownloadFormAction)
                   : std::string(kAccountPath));
  r.add_header("Set-Cookie", session_cookie(token));
  return r;
}

WebResponse AccountPage::sign_out(const WebRequest &request) const {
  const auto token = request.cookie(kSessionCookie);
  const auto sent = request.form.find("form_token");
  // The page carries a value derived from the session token, so a post from elsewhere, which may
  // bring the cookie but not this value, signs nobody out. The cookie's shape is tested before
  // anything is derived from it.
  if (!token || !sent || !is_web_token(*token) || !same_token(*sent, form_token_of_session(*token)))
    return html_page(403, "Not signed out",
                     Markup{std::string(page_fragment("account-form-refused.html"))});
  // The session need not be live: a browser whose session is already over still gets the
  // signed-out page and its cookie cleared.
  sessions_.end(storage_, *token);
  WebResponse r = sign_in_form(request, 200, "", notice(kSignedOut, false));
  r.add_header("Set-Cookie", ended_session_cookie());
  return r;
}

WebResponse AccountPage::save_ssn(const WebRequest &request) const {
  const auto token = request.cookie(kSessionCookie);
  const auto sent = request.form.find("form_token");
  if (!token || !sent || !is_web_token(*token) || !same_token(*sent, form_token_of_session(*token)))
    return html_page(403, "Not saved",
                     Markup{std::string(page_fragment("account-form-refused.html"))});
  const auto user = sessions_.resume(storage_, *token);
  if (!user) {
    WebResponse r = sign_in_form(request, 200, "", notice(kSessionEnded, false));
    r.add_header("Set-Cookie", ended_session_cookie());
    return r;
  }
  const std::string digits = trimmed(request.form.value("ssn_last_four"));
  // Starts as the refusal and is replaced once the digits are stored. Input that is_ssn_last_four
  // turns down therefore shows the error and leaves an earlier digest in place.
  Markup note = notice(kSsnNotDigits, true);
  if (is_ssn_last_four(digits)) {
    // Four digits allow just 10,000 values, few enough to try them all against a plain hash, so
    // the share key and the user id go in too. Checking the digits later needs the same key.
    const std::string digest = ssn_digest(*accounts_.share_key, *user, digits);
    storage_.transaction([&](UnitOfWork &uow) {
      uow.shares().set_ssn_digest(*user, digest, accounts_.clock->now());
    });
    note = notice(kSsnStored, false);
  }
  if (auto page = overview(*user, *token, note)) return std::move(*page);
  return message_page(200, kTitle, std::string(kSessionEnded));
}

// Gathers the stored data in one read and builds the page after it. nullopt means that the account
// no longer exists, and both callers have an answer for that.
std::optional<WebResponse> AccountPage::overview(UserId user, std::string_view token,
                                                 const Markup &note) const {
  // The two flags tell presence alone: signed_form that a signature image is stored, ssn_saved
  // that a digest is. Neither the image nor the digest leaves the read.
  struct Record {
    Account account;
    RecordFields stored;
    bool signed_form = false;
    bool ssn_saved = false;
  };
  const auto record = storage_.read([&](UnitOfWork &uow) -> std::optional<Record> {
    auto account = uow.accounts().find(user);
    if (!account) return std::nullopt;
    return Record{std::move(*account), uow.exam_data().load_fields(user),
                  uow.images().stored_at(user, kSignatureImageName).has_value(),
                  uow.shares().ssn_digest(user).has_value()};
  });
  if (!record) return std::nullopt;

  // derived_fields has to supply "full_name", also for an account with no stored fields: the at()
  // below throws when the name is missing.
  const RecordFields derived = derived_fields(record->stored, record->account.name);
  const FormProgress progress =
      form_progress(record->stored, derived, record->signed_form, accounts_.clock->now());
  // Counts the finished steps for the page: with the personal information and the signature done,
  // done_count is "2".
  int done = 0;
  for (bool step : progress.done)
    done += step ? 1 : 0;
  const std::string done_count = std::to_string(done);
  // One token serves the sharing part and the page around it. sign_out and save_ssn derive it
  // again from the session cookie, so it is not stored anywhere.
  const std::string form_token = form_token_of_session(token);
  const Markup sharing{fill_slots(
      page_fragment("account-ssn.html"),
      {{"state", record->ssn_saved ? kSsnSaved : kSsnMissing}, {"form_token", form_token}})};
  return html_page(200, kTitle,
                   Markup{fill_slots(page_fragment("account-overview.html"),
                                     {{"notice", note},
                                      {"name", derived.at("full_name")},
                                      {"certificate", certificate_note(progress)},
                                      {"done_count", done_count},
                                      {"steps", step_rows(progress)},
                                      {"sharing", sharing},
                                      {"form_token", form_token}})});
}

} // namespace cvn::service
