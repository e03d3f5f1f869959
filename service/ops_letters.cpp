// Clearance letters: the letters of a condition category, and a letter e-mailed as a PDF to
// the signed-in driver who may have it (a member, or one who bought it in the store).
//
// send_clearance_letter names no user_id, only an address and a product: the handler table
// admits it by the session of the account that has that address (Admission::SessionOfEmail),
// so a device can have letters mailed only to the account it is signed in to, and only to
// that account's own address as registered.
#include "service/account_context.h"
#include "service/exam_forms.h"
#include "service/letters/letter_pdf.h"

#include <ctime>
#include <memory>

namespace cvn::service {
namespace {

// Letters one address may be sent in an hour: each is a PDF in someone's mailbox.
constexpr int kLettersPerHour = 10;

const char *const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// "March 15, 2027", in UTC.
std::string long_date(UnixSeconds at) {
  const std::time_t t = static_cast<std::time_t>(at);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return std::string(kMonthNames[tm.tm_mon]) + " " + std::to_string(tm.tm_mday) + ", " +
         std::to_string(tm.tm_year + 1900);
}

Fault not_allowed(std::string text) {
  return Fault{std::string(fault_code::kNotAllowed), std::move(text), ""};
}

// A category id: a whole number, as a number or as its digits.
std::optional<int> category_of(const amf::Value &v) {
  const auto id = user_id_value(v);
  if (!id || *id > 1'000'000) return std::nullopt;
  return static_cast<int>(*id);
}

amf::Value letter_list(const std::vector<ClearanceLetter> &letters) {
  amf::Array list;
  for (const ClearanceLetter &letter : letters) {
    amf::Object row;
    row.set("title", letter.title);
    row.set("product_id", amf::integer(letter.product_id));
    row.set("model_number", letter.model_number);
    list.dense.emplace_back(std::move(row));
  }
  amf::Object reply;
  reply.set("letters", amf::Value(std::move(list)));
  return reply;
}

bool may_have(UnitOfWork &uow, const Account &account, const ClearanceLetter &letter) {
  if (account.plus_member) return true;
  for (const Purchase &p : uow.purchases().of_user(account.id))
    if (p.product_id == letter.store_product_id) return true;
  return false;
}

OutgoingEmail letter_email(const Account &account, const ClearanceLetter &letter,
                           const std::string &name, Bytes pdf, UnixSeconds now) {
  OutgoingEmail e;
  e.to = account.email;
  e.subject = "Your Corvane clearance letter: " + letter.title;
  e.body = "Hello " + name + ",\n\nyour clearance letter for " + letter.title +
           " is attached. Print it and take it to your doctor, who fills it in and signs it; then "
           "bring it to your medical examination.\n\nThe medical examiner decides what is "
           "enough: the letter asks your doctor for what examiners commonly need.\n";
  e.queued_at = now;
  e.attachment = EmailAttachment{"corvane-clearance-letter-" + letter.store_product_id + ".pdf",
                                 "application/pdf", std::move(pdf)};
  e.purpose = kPurposeLetter;
  return e;
}

} // namespace

void register_letter_handlers(HandlerTable &table, std::shared_ptr<AccountContext> ctx) {
  table.add("get_clearance_letters", [](const Call &call) -> HandlerResult {
    const auto category = category_of(call.arg("category_id"));
    if (!category)
      return Fault{std::string(fault_code::kBadArguments), "category_id is not a whole number", ""};
    return letter_list(
        call.storage.read([&](UnitOfWork &uow) { return uow.letters().in_category(*category); }));
  });

  auto pdf = std::make_shared<LetterPdfWriter>();
  const SessionPolicy sessions = table.sessions();
  table.add(
      "send_clearance_letter",
      [ctx, pdf, sessions](const Call &call) -> HandlerResult {
        const UserId user = *call.admitted_user;
        const auto *product = call.arg("product_id").get<std::string>();
        if (!product)
          return Fault{std::string(fault_code::kBadArguments), "product_id is not a text", ""};
        struct Facts {
          std::optional<Account> account;
          std::optional<ClearanceLetter> letter;
          RecordFields fields;
          bool allowed = false;
        };
        const Facts facts = call.storage.read([&](UnitOfWork &uow) {
          Facts f{uow.accounts().find(user), uow.letters().by_store_product(*product),
                  uow.exam_data().load_fields(user)};
          f.allowed = f.account && f.letter && may_have(uow, *f.account, *f.letter);
          return f;
        });
        if (!facts.account) return not_signed_in();
        if (!facts.letter)
          return Fault{std::string(fault_code::kBadArguments), "no letter has that product id", ""};
        if (!facts.allowed)
          return not_allowed("this letter is for members, or for those who bought it");
        const ClearanceLetter &letter = *facts.letter;

        // Drawn before the unit of work that queues it, which checks everything again: the
        // write lock is not held while the PDF is made.
        const auto field = [&](const char *name) {
          const auto it = facts.fields.find(name);
          return it == facts.fields.end() ? std::string() : it->second;
        };
        const UnixSeconds now = ctx->clock->now();
        LetterContent content;
        content.condition = letter.title;
        content.driver_name = derived_fields(facts.fields, facts.account->name).at("full_name");
        content.date_of_birth = field("dob").substr(0, 10);
        content.date = long_date(now);
        content.requests = letter_requests(letter, field("insulin_used") == "1");
        Bytes document = pdf->write(content);

        const std::string device(call.device_id);
        std::optional<Fault> refused =
            call.storage.transaction([&](UnitOfWork &uow) -> std::optional<Fault> {
              const auto account = uow.accounts().find(user);
              if (!account || !holds_live_session(uow, sessions, user, device, now))
                return not_signed_in();
              if (!may_have(uow, *account, letter))
                return not_allowed("this letter is for members, or for those who bought it");
              if (uow.outbox().count_to(account->email, now - 3600, kPurposeLetter) >=
                  kLettersPerHour)
                return Fault{std::string(fault_code::kTooManyLetters),
                             "too many letters for this address", ""};
              uow.outbox().enqueue(
                  letter_email(*account, letter, content.driver_name, std::move(document), now));
              return std::nullopt;
            });
        if (refused) return *refused;
        ctx->deliver(call.storage);
        return amf::Value(true);
      },
      Admission::SessionOfEmail);
}

} // namespace cvn::service
