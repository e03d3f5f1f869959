// What every road into an account shares: the e-mail address rule, the e-mailed codes
// and how answers and codes compare. The app operations (ops_accounts.cpp) and the
// website's pages use the same rules, so an account behaves the same from either side.
#pragma once

#include "service/storage.h"

#include "net/amf/amf_value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cvn::service {

inline constexpr UnixSeconds kCodeLifetimeSeconds = 15 * 60;
inline constexpr int kCodeTries = 5;
// Codes sent to one address within an hour, the first one included: each new code brings
// fresh tries, so without a cap the tries per code would cap nothing.
inline constexpr int kCodesPerHour = 5;
// A longer password is refused rather than hashed; no one types this much.
inline constexpr std::size_t kMaxPasswordBytes = 1024;
inline constexpr std::size_t kMaxEmailBytes = 254;
inline constexpr std::size_t kMaxNameBytes = 200;
inline constexpr std::size_t kMaxAnswerBytes = 200;

// The whole text must be an address of the app's pattern, letters of either case:
// [a-z0-9._-]+ "@" [a-z0-9.-]+ "." and two or more letters.
bool is_acceptable_email(std::string_view email);

// A new password the service takes: the five rules, and not absurdly long.
bool is_acceptable_new_password(std::string_view password);

// A security answer as it is compared: without the blanks around it, letters A to Z as
// a to z (other characters as typed).
std::string folded_answer(const std::string &answer);

// Whether another code may be e-mailed to this address now (kCodesPerHour).
bool may_send_code(UnitOfWork &uow, const Account &account, UnixSeconds now);
// A fresh six-digit code for the account from the system's CSPRNG, replacing any earlier
// one, and the queued e-mail that carries it. `purpose` is the line that says what the
// code is for.
void queue_new_code(UnitOfWork &uow, const Account &account, UnixSeconds now,
                    std::string_view purpose = "verify your e-mail address");

// A question id of a call: a whole number, or the text of one.
std::optional<int> question_id_of(const amf::Value &v);

// The code as typed; a client may send digits as a number, which loses leading zeros.
std::string code_text(const amf::Value &v);

enum class CodeCheck { Accepted, Wrong, UsedUpOrExpired };
// Checks a typed code against the account's live code, in constant time. A wrong code
// counts a try; an accepted one is used up (removed).
CodeCheck check_code(UnitOfWork &uow, UserId user, const std::string &typed, UnixSeconds now);

// Gives the account a new password (its hash): the old one is kept as the previous one, the
// wrong-password count (and so a lock) is cleared, and every session (the app's on every
// device, and the website's) and reactivation road of the account ends.
void set_new_password(UnitOfWork &uow, UserId user, const std::string &password_hash,
                      UnixSeconds now);

} // namespace cvn::service
