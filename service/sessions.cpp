#include "service/sessions.h"

#include "service/handlers.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <string>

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
  static const auto clock = std::make_shared<SystemTime>();
  return clock;
}

UnixSeconds SessionPolicy::now() const {
  return (clock ? clock : system_time())->now();
}

std::optional<UserId> user_id_value(const amf::Value &v) {
  if (const auto *i = v.get<std::int32_t>()) return *i;
  if (const auto *d = v.get<double>()) {
    if (std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) < 9.0e15)
      return static_cast<UserId>(*d);
    return std::nullopt;
  }
  if (const auto *s = v.get<std::string>()) {
    if (s->empty() || s->size() > 18) return std::nullopt;
    UserId id = 0;
    auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), id);
    if (ec != std::errc() || end != s->data() + s->size() || (*s)[0] == '-') return std::nullopt;
    return id;
  }
  return std::nullopt;
}

Fault not_signed_in() {
  return Fault{std::string(fault_code::kNotSignedIn), "sign in first", ""};
}

std::optional<Fault> admit(const SessionPolicy &policy, const Call &call, Admission admission) {
  const std::optional<UserId> user = user_id_value(call.arg("user_id"));
  if (!user || *user <= 0) return not_signed_in();
  const UnixSeconds now = policy.now();
  const std::string device(call.device_id);
  const bool live = call.storage.transaction([&](UnitOfWork &uow) {
    const auto session = uow.sessions().find(*user, device);
    if (!session) {
      if (admission != Admission::SessionOrReactivation) return false;
      const auto road = uow.reactivations().find(*user, device);
      return road && now < road->expires_at;
    }
    if (now - session->last_seen_at >= policy.idle_seconds) {
      uow.sessions().end(*user, device);
      return false;
    }
    return uow.sessions().touch(*user, device, now);
  });
  if (live) return std::nullopt;
  return not_signed_in();
}

} // namespace cvn::service
