/*
 * Applies the rules for addresses, passwords, answers and e-mailed codes. A code's path is to be
 * allowed by the hourly cap, stored and queued as mail, then compared with what the user typed and
 * removed when it matches. The functions that touch stored data work inside the caller's unit of
 * work, so their changes take effect together with the caller's own.
 */
#include "service/account_rules.h"

#include "service/passwords.h"

#include <sodium.h>

#include <charconv>
#include <cstdio>

namespace cvn::service {
namespace {

bool email_local_char(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
         ch == '.' || ch == '_' || ch == '-';
}
bool letter(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

std::string new_code() {
  char digits[7];
  // randombytes_uniform gives 0 to 999999 evenly, and the padding keeps six digits: 42 becomes
  // "000042". The seventh byte is for the terminating zero.
  std::snprintf(digits, sizeof digits, "%06u", static_cast<unsigned>(randombytes_uniform(1000000)));
  return digits;
}

bool codes_equal(const std::string &a, const std::string &b) {
  // sodium_memcmp compares one given length, so the sizes must agree first.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

bool is_acceptable_email(std::string_view email) {
  if (email.empty() || email.size() > kMaxEmailBytes) return false;
  const auto at = email.find('@');
  if (at == 0 || at == std::string_view::npos) return false;
  const std::string_view local = email.substr(0, at), domain = email.substr(at + 1);
  for (char ch : local)
    if (!email_local_char(ch)) return false;
  const auto dot = domain.rfind('.');
  // The last dot splits off the ending, which needs at least two characters: "mail.example.org"
  // leaves "org". A second "@" ends up in the domain and fails the character test there.
  if (dot == std::string_view::npos || dot == 0 || domain.size() - dot - 1 < 2) return false;
  for (char ch : domain.substr(0, dot))
    if (!email_local_char(ch) || ch == '_') return false;
  for (char ch : domain.substr(dot + 1))
    if (!letter(ch)) return false;
  return true;
}

bool is_acceptable_new_password(std::string_view password) {
  return password.size() <= kMaxPasswordBytes && meets_password_rules(password);
}

// "  Blue Car " becomes "blue car": blanks inside stay. An answer of blanks alone becomes empty.
std::string folded_answer(const std::string &answer) {
  const std::size_t start = answer.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return {};
  const std::size_t end = answer.find_last_not_of(" \t\r\n");
  std::string out = answer.substr(start, end - start + 1);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool may_send_code(UnitOfWork &uow, const Account &account, UnixSeconds now) {
  // With four codes in the past 3600 seconds a fifth may go; with five, no more. queue_new_code
  // does not ask this itself, so callers must ask first.
  return uow.outbox().count_to(account.email, now - 3600, kPurposeCode) < kCodesPerHour;
}

void queue_new_code(UnitOfWork &uow, const Account &a, UnixSeconds now, std::string_view purpose) {
  const std::string code = new_code();
  uow.codes().put(a.id, code, now + kCodeLifetimeSeconds);
  OutgoingEmail e;
  e.to = a.email;
  e.subject = "Your Corvane verification code";
  // The 15 minutes are written out here and must be kept in step with kCodeLifetimeSeconds.
  e.body = "Hello " + a.name + ",\n\nyour Corvane verification code is " + code + ".\nUse it to " +
           std::string(purpose) + ". It can be used once, within 15 minutes.\n";
  e.queued_at = now;
  // may_send_code counts messages by this purpose, so without it the cap would not see this one.
  e.purpose = kPurposeCode;
  uow.outbox().enqueue(e);
}

std::optional<int> question_id_of(const amf::Value &v) {
  if (const auto *i = v.get<std::int32_t>()) return *i;
  if (const auto *d = v.get<double>(); d && *d == static_cast<double>(static_cast<int>(*d)))
    return static_cast<int>(*d);
  if (const auto *s = v.get<std::string>()) {
    int id = 0;
    const auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), id);
    // The whole text must be the number: "12" gives 12, while "12a" and " 12" give nothing.
    if (ec == std::errc() && end == s->data() + s->size()) return id;
  }
  return std::nullopt;
}

std::string code_text(const amf::Value &v) {
  if (const auto *text = v.get<std::string>()) return *text;
  if (const auto *number = v.get<std::int32_t>(); number && *number >= 0 && *number < 1000000) {
    char digits[7];
    std::snprintf(digits, sizeof digits, "%06d", static_cast<int>(*number));
    return digits;
  }
  return {};
}

CodeCheck check_code(UnitOfWork &uow, UserId user, const std::string &typed, UnixSeconds now) {
  const auto code = uow.codes().find(user);
  // Tested before the comparison, so after five wrong tries even the right code is refused. The
  // second named by expires_at is already too late.
  if (!code || now >= code->expires_at || code->tries >= kCodeTries)
    return CodeCheck::UsedUpOrExpired;
  if (!codes_equal(code->code, typed)) {
    uow.codes().count_try(user);
    return CodeCheck::Wrong;
  }
  uow.codes().remove(user);
  return CodeCheck::Accepted;
}

void set_new_password(UnitOfWork &uow, UserId user, const std::string &password_hash,
                      UnixSeconds now) {
  uow.accounts().set_password_hash(user, password_hash, now);
  uow.accounts().clear_failed_logins(user);
  uow.sessions().end_all(user);
  uow.web_sessions().end_all(user);
  uow.reactivations().close_all(user);
}

} // namespace cvn::service
