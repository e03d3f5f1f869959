// Getting the completed form to where it is needed: a link to its download mailed to the
// driver, and access codes that let an examiner or a motor carrier download it from the
// website's access page.
//
// email_form_link names both the user_id and an address: the handler table admits it only
// for the device holding that account's session, and only with the account's own address
// (Admission::SessionWithOwnEmail); the link then goes to the address as registered.
//
// A share is confirmed with the last four SSN digits the driver saved on the website's
// account page. Only keyed hashes of them are kept, and wrong digits are counted: past
// kWrongDigitsPerHour in an hour every share of the account is refused, the right digits
// too. Every refusal is the same empty reply (false), as the app expects.
#include "service/account_context.h"
#include "service/exam_forms.h"
#include "service/form_sharing.h"

#include <memory>

namespace cvn::service {
namespace {

constexpr UnixSeconds kHour = 3600;
constexpr int kWrongDigitsPerHour = 5;
// Codes one account may be given in an hour, however many it asks for.
constexpr int kCodesPerHour = 10;
constexpr int kFormLinksPerHour = 10;
// Ended codes are kept this long, so the access page can tell an expired or used code from
// a wrong one; then they go.
constexpr UnixSeconds kKeepEndedSeconds = 7 * 86400;

constexpr std::string_view kDownloadQuery =
    "/my-account/?cvn_action=download-completed-federal-form";

amf::Value share_refused() {
  return amf::Value(false);
}

Handler sharer(std::shared_ptr<AccountContext> ctx, std::string audience) {
  return [ctx, audience](const Call &call) -> HandlerResult {
    const UserId user = *call.admitted_user;
    const auto *digits = call.arg("ssn_last_four").get<std::string>();
    const UnixSeconds now = ctx->clock->now();
    const ShareKey &key = *ctx->share_key;
    return call.storage.transaction([&](UnitOfWork &uow) -> HandlerResult {
      ShareStore &shares = uow.shares();
      // Held first: the tries and codes counted below are then those of every share of the
      // account before this one, however many arrive at once.
      const auto saved = shares.hold_ssn_digest(user);
      if (!saved) return share_refused();
      shares.forget_before(now - kKeepEndedSeconds);
      if (shares.wrong_tries(user, now - kHour) >= kWrongDigitsPerHour) return share_refused();
      if (!digits || !is_ssn_last_four(*digits)) return share_refused();
      if (!same_digest(*saved, ssn_digest(key, user, *digits))) {
        shares.count_wrong_try(user, now);
        return share_refused();
      }
      if (shares.count_issued(user, now - kHour) >= kCodesPerHour) return share_refused();
      for (int attempt = 0; attempt < 4; ++attempt) {
        const std::string code = new_access_code();
        const auto canonical = canonical_access_code(code);
        if (!shares.put(
                {access_code_hash(key, *canonical), user, audience, now, now + kAccessCodeSeconds}))
          continue; // taken: about one chance in 10^11 per live code
        amf::Object reply;
        reply.set("access_code", code);
        reply.set("seconds_left", amf::integer(static_cast<std::int32_t>(kAccessCodeSeconds)));
        return amf::Value(std::move(reply));
      }
      throw std::runtime_error("no free access code after four tries");
    });
  };
}

OutgoingEmail form_link_email(const Account &account, const std::string &name,
                              const std::string &website_url, UnixSeconds now) {
  OutgoingEmail e;
  e.to = account.email;
  e.subject = "Your completed medical examination report form";
  e.body = "Hello " + name +
           ",\n\nyou asked for a link to your part of the medical examination report form, as "
           "you filled it in with Corvane. Open the link on any device, sign in with your "
           "Corvane e-mail address and password, and the form downloads as a PDF:\n\n" +
           website_url + std::string(kDownloadQuery) +
           "\n\nPrint it, or bring it to your examination. If you did not ask for this, you "
           "can ignore this message: the form opens only after you sign in.\n";
  e.queued_at = now;
  e.purpose = kPurposeFormLink;
  return e;
}

} // namespace

void register_share_handlers(HandlerTable &table, std::shared_ptr<AccountContext> ctx) {
  table.add("share_with_cme", sharer(ctx, "cme"));
  table.add("share_with_mc", sharer(ctx, "mc"));

  table.add(
      "email_form_link",
      [ctx](const Call &call) -> HandlerResult {
        const UserId user = *call.admitted_user;
        const UnixSeconds now = ctx->clock->now();
        std::optional<Fault> refused =
            call.storage.transaction([&](UnitOfWork &uow) -> std::optional<Fault> {
              const auto account = uow.accounts().find(user);
              if (!account) return not_signed_in();
              if (uow.outbox().count_to(account->email, now - kHour, kPurposeFormLink) >=
                  kFormLinksPerHour)
                return Fault{std::string(fault_code::kTooManyFormLinks),
                             "too many form links for this address", ""};
              const RecordFields derived =
                  derived_fields(uow.exam_data().load_fields(user), account->name);
              uow.outbox().enqueue(
                  form_link_email(*account, derived.at("full_name"), ctx->website_url, now));
              return std::nullopt;
            });
        if (refused) return *refused;
        ctx->deliver(call.storage);
        return amf::Value(true);
      },
      Admission::SessionWithOwnEmail);
}

} // namespace cvn::service
