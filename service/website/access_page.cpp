/*
 * Turns a typed access code into a PDF download of the driver's form. submit goes from the
 * throttle to the code's shape, its stored hash, its use and its expiry, draws the form, and then
 * marks the code used; the PDF goes out if that last step succeeds. Codes that lead to no form
 * count against the client address, used or expired ones do not.
 */
#include "service/website/access_page.h"

#include "service/form_sharing.h"
#include "service/website/form_download.h"
#include "service/website/html.h"

#include <string>

namespace cvn::service {
namespace {

constexpr std::string_view kTitle = "Get a driver's form";

constexpr std::string_view kWrongCode =
    "That access code is not right. Check it with the driver and enter it again.";
constexpr std::string_view kExpired =
    "This access code has expired: a code works for 60 minutes. Ask the driver for a new one.";
constexpr std::string_view kUsed =
    "This access code has already been used: each code opens the form once. Ask the driver for "
    "a new one.";

WebResponse access_form(int status, std::string_view code, const Markup &note) {
  return html_page(
      status, kTitle,
      Markup{fill_slots(page_fragment("access.html"), {{"notice", note}, {"code", code}})});
}

} // namespace

// wrong_codes_ is built from clock_, so clock_ must stay declared before it. With no share key in
// the settings a random one is made, and codes hashed under another key are then not found.
AccessPage::AccessPage(Storage &storage, const HandlerSettings &settings,
                       ThrottleLimits wrong_codes, std::shared_ptr<const ExamFormPdfWriter> forms)
    : storage_(storage), clock_(settings.clock ? settings.clock : system_time()),
      key_(settings.share_key ? settings.share_key : ShareKey::random()), forms_(std::move(forms)),
      wrong_codes_(wrong_codes, clock_) {}

WebResponse AccessPage::show(const WebRequest &) const {
  return access_form(200, "", {});
}

// An unreadable code, an unknown one and a driver without a stored form all end here, with the
// same answer and each counted.
WebResponse AccessPage::wrong_code(const WebRequest &request) const {
  wrong_codes_.admit(request.client_address);
  return access_form(200, "", notice(kWrongCode, true));
}

WebResponse AccessPage::submit(const WebRequest &request) const {
  // A client past its wrong codes is refused before its code is looked at: a right guess
  // must not get through the limit.
  if (const UnixSeconds wait = wrong_codes_.retry_after(request.client_address); wait > 0) {
    // Rounds up to whole minutes: 60 seconds give 1, 61 give 2. Retry-After keeps the exact
    // seconds.
    WebResponse r =
        message_page(429, kTitle,
                     "Too many wrong access codes were entered from here. Please wait " +
                         std::to_string((wait + 59) / 60) + " minutes, then try again.");
    r.set_header("Retry-After", std::to_string(wait));
    return r;
  }
  const std::string typed = request.form.value("code");
  const auto code = canonical_access_code(typed);
  if (!code) return wrong_code(request);
  const std::string hash = access_code_hash(*key_, *code);
  // One time serves all the checks, so a code still valid here does not expire while the form is
  // drawn.
  const UnixSeconds now = clock_->now();
  const auto found = storage_.read([&](UnitOfWork &uow) { return uow.shares().find(hash); });
  if (!found) return wrong_code(request);
  if (found->used_at) return access_form(200, "", notice(kUsed, true));
  if (now >= found->expires_at) return access_form(200, "", notice(kExpired, true));

  // Drawn before the code is used up, outside any unit of work; of two requests racing for
  // one code only the one that uses it gets the form.
  const auto content = stored_exam_form(storage_, found->user_id, now);
  if (!content) return wrong_code(request);
  // If the writing throws, the code is still unused and can be entered again.
  Bytes pdf = forms_->write(*content);
  const bool used =
      storage_.transaction([&](UnitOfWork &uow) { return uow.shares().use(hash, now); });
  if (!used) return access_form(200, "", notice(kUsed, true));
  return pdf_download(std::move(pdf));
}

} // namespace cvn::service
