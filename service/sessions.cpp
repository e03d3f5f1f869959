/*
 * Decides whether a call may act for an account, from the device that makes it and the user_id or
 * email it carries. admit() takes the time once, reads the arguments, then checks them against
 * storage in a single transaction. holds_live_session() applies the idle limit there, renewing or
 * ending the session as it goes.
 */
#include "service/sessions.h"

#include "service/handlers.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>

namespace cvn::service {
namespace {

class SystemTime final : public TimeSource {
public:
  UnixSeconds now() const override {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  }
};

} // namespace

std::shared_ptr<const TimeSource> system_time() {
  // Made on first use and shared by every policy that has no clock of its own.
  static const auto clock = std::make_shared<SystemTime>();
  return clock;
}

UnixSeconds SessionPolicy::now() const {
  return (clock ? clock : system_time())->now();
}

std::optional<UserId> user_id_value(const amf::Value &v) {
  if (const auto *i = v.get<std::int32_t>()) return *i;
  if (const auto *d = v.get<double>()) {
    // The bound lies just under 2^53 (about 9.007e15), beyond which doubles skip whole numbers and
    // could name a different user.
    if (std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) < 9.0e15)
      return static_cast<UserId>(*d);
    return std::nullopt;
  }
  if (const auto *s = v.get<std::string>()) {
    if (s->empty() || s->size() > 18) return std::nullopt;
    UserId id = 0;
    auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), id);
    // The number must fill the whole text, so "12a" fails. from_chars accepts a minus sign, hence
    // the separate test.
    if (ec != std::errc() || end != s->data() + s->size() || (*s)[0] == '-') return std::nullopt;
    return id;
  }
  return std::nullopt;
}

Fault not_signed_in() {
  return Fault{std::string(fault_code::kNotSignedIn), "sign in first", ""};
}

bool holds_live_session(UnitOfWork &uow, const SessionPolicy &policy, UserId user,
                        const std::string &device, UnixSeconds now) {
  const auto session = uow.sessions().find(user, device);
  if (!session) return false;
  // The limit itself is already too late: with 1800 seconds and a last call at 1000, 2799 is live
  // and 2800 is not.
  if (now - session->last_seen_at >= policy.idle_seconds) {
    uow.sessions().end(user, device);
    return false;
  }
  return uow.sessions().touch(user, device, now);
}

Admitted admit(const SessionPolicy &policy, const Call &call, Admission admission) {
  const UnixSeconds now = policy.now();
  const std::string device(call.device_id);
  if (admission == Admission::SessionOfEmail) {
    const auto *email = call.arg("user_email").get<std::string>();
    if (!email || email->empty()) return std::nullopt;
    return call.storage.transaction([&](UnitOfWork &uow) -> Admitted {
      const auto account = uow.accounts().find_by_email(*email);
      if (!account || !holds_live_session(uow, policy, account->id, device, now))
        return std::nullopt;
      return account->id;
    });
  }
  const std::optional<UserId> user = user_id_value(call.arg("user_id"));
  // user_id_value lets zero and negative AMF numbers through; they are turned away here.
  if (!user || *user <= 0) return std::nullopt;
  const std::string *email = nullptr;
  if (admission == Admission::SessionWithOwnEmail) {
    email = call.arg("user_email").get<std::string>();
    if (!email || email->empty()) return std::nullopt;
  }
  const bool live = call.storage.transaction([&](UnitOfWork &uow) {
    if (email) {
      const auto owner = uow.accounts().find_by_email(*email);
      if (!owner || owner->id != *user) return false;
    }
    // A session that exists decides alone: if it has expired, this call is refused without looking
    // at reactivations.
    if (uow.sessions().find(*user, device))
      return holds_live_session(uow, policy, *user, device, now);
    if (admission != Admission::SessionOrReactivation) return false;
    const auto road = uow.reactivations().find(*user, device);
    return road && now < road->expires_at;
  });
  if (live) return *user;
  return std::nullopt;
}

} // namespace cvn::service
