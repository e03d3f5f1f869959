// A bounded count of recent requests per client address, for the website's form posts.
#pragma once

#include "service/time_source.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace cvn::service {

struct ThrottleLimits {
  int requests_per_window = 10;
  UnixSeconds window_seconds = 10 * 60;
  // Clients tracked at once. When every place holds a client whose window is still
  // running, a client not among them is refused: the table never grows past this, and a
  // flood from many addresses cannot push a busy client out of it to start it afresh.
  std::size_t max_clients = 4096;
};

// Fixed windows per client: the first request opens a window of window_seconds in which
// requests_per_window are admitted. IPv6 clients count by their /64 network, which one
// host can fill with addresses. Thread-safe.
class ClientThrottle {
public:
  // The system time when `clock` is null.
  ClientThrottle(ThrottleLimits limits, std::shared_ptr<const TimeSource> clock);

  // Counts one request of `client_address`; false when it is over the limit.
  bool admit(std::string_view client_address);
  // Seconds until `client_address` may try again (0 when it may now).
  UnixSeconds retry_after(std::string_view client_address) const;
  std::size_t tracked_clients() const;

private:
  struct Window {
    UnixSeconds opened_at = 0;
    int requests = 0;
  };
  void forget_ended_windows(UnixSeconds now);

  ThrottleLimits limits_;
  std::shared_ptr<const TimeSource> clock_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
};

// The key a client is counted under: an IPv4 address as it is, an IPv6 address as its
// first four groups (its /64 network).
std::string throttle_key(std::string_view client_address);

} // namespace cvn::service
