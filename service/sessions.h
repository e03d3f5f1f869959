// Who may act for an account: a session ties an account to the device that signed in.
// Every operation with a user_id argument runs only when the calling device holds a
// live session of that user; the handler table checks this before the handler runs.
#pragma once

#include "service/fault.h"
#include "service/storage.h"
#include "service/time_source.h"

#include "net/amf/amf_value.h"

#include <memory>
#include <optional>
#include <string_view>

namespace cvn::service {

struct Call;
enum class Admission;

inline constexpr UnixSeconds kDefaultSessionIdleSeconds = 30 * 60;

struct SessionPolicy {
  std::shared_ptr<const TimeSource> clock; // the system time when null
  // A session with no call for this long has ended.
  UnixSeconds idle_seconds = kDefaultSessionIdleSeconds;

  UnixSeconds now() const;
};

// A user_id argument as a number: an AMF integer, a whole double or a text of decimal
// digits; nothing for anything else.
std::optional<UserId> user_id_value(const amf::Value &v);

// The not_signed_in fault. The same for an unknown user_id, another user's, one whose
// session ended or expired and one that is not a number, so a caller learns nothing
// about accounts it has not signed in to.
Fault not_signed_in();

// The account a call is admitted for, or nothing (answered with not_signed_in()).
using Admitted = std::optional<UserId>;

// The call's user_id when the call's device holds a live session of it (which it then
// touches) or, for Admission::SessionOrReactivation, an open road back into that locked
// account. For Admission::SessionOfEmail the account is the one whose address is the
// call's user_email (as login matches it), with the same session rule; for
// Admission::SessionWithOwnEmail the user_id's session, when user_email is that account's
// own address. An expired session is ended. One unit of work.
Admitted admit(const SessionPolicy &policy, const Call &call, Admission admission);

// Whether `device` holds a live session of `user` now, inside the caller's unit of work:
// a live one is touched, an expired one ended.
bool holds_live_session(UnitOfWork &uow, const SessionPolicy &policy, UserId user,
                        const std::string &device, UnixSeconds now);

} // namespace cvn::service
