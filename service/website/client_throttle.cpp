/*
 * Limits how many requests a client may make in a fixed window of time. admit finds or opens the
 * client's window under a key from throttle_key and counts the request; retry_after reads the same
 * table to tell a refused client how long to wait. One mutex guards the table.
 */
#include "service/website/client_throttle.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <cstdio>

namespace cvn::service {

std::string throttle_key(std::string_view client_address) {
  boost::system::error_code ec;
  const auto address = boost::asio::ip::make_address(std::string(client_address), ec);
  // IPv4-mapped addresses share their first eight bytes, so cutting them to a /64 would count all
  // those clients as one. Text that does not parse is its own key.
  if (ec || !address.is_v6() || address.to_v6().is_v4_mapped()) return std::string(client_address);
  const auto bytes = address.to_v6().to_bytes();
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%02x%02x:%02x%02x:%02x%02x:%02x%02x::/64", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
  return prefix;
}

ClientThrottle::ClientThrottle(ThrottleLimits limits, std::shared_ptr<const TimeSource> clock)
    : limits_(limits), clock_(clock ? std::move(clock) : system_time()) {}

bool ClientThrottle::admit(std::string_view client_address) {
  const UnixSeconds now = clock_->now();
  std::string key = throttle_key(client_address);
  std::lock_guard lock(mutex_);
  auto it = windows_.find(key);
  if (it == windows_.end()) {
    // The table is swept only when full, which spares other requests the scan.
    if (windows_.size() >= limits_.max_clients) forget_ended_windows(now);
    if (windows_.size() >= limits_.max_clients) return false;
    it = windows_.emplace(std::move(key), Window{now, 0}).first;
  } else if (now - it->second.opened_at >= limits_.window_seconds) {
    it->second = Window{now, 0};
  }
  // A refused request is not counted and does not move opened_at, so retrying does not lengthen
  // the wait.
  if (it->second.requests >= limits_.requests_per_window) return false;
  ++it->second.requests;
  return true;
}

UnixSeconds ClientThrottle::retry_after(std::string_view client_address) const {
  const UnixSeconds now = clock_->now();
  std::lock_guard lock(mutex_);
  const auto it = windows_.find(throttle_key(client_address));
  if (it == windows_.end()) { // refused only when the table is full: until a place frees
    if (windows_.size() < limits_.max_clients) return 0;
    UnixSeconds first_free = limits_.window_seconds;
    for (const auto &[_, w] : windows_)
      first_free = std::min(first_free, w.opened_at + limits_.window_seconds - now);
    // A window that has already ended leaves zero or less, raised here to 1 second.
    return std::max<UnixSeconds>(first_free, 1);
  }
  const UnixSeconds left = it->second.opened_at + limits_.window_seconds - now;
  return left > 0 && it->second.requests >= limits_.requests_per_window ? left : 0;
}

// Includes clients whose window has ended but has not been swept yet.
std::size_t ClientThrottle::tracked_clients() const {
  std::lock_guard lock(mutex_);
  return windows_.size();
}

// The caller must hold mutex_, which is not recursive.
void ClientThrottle::forget_ended_windows(UnixSeconds now) {
  std::erase_if(windows_, [&](const auto &entry) {
    return now - entry.second.opened_at >= limits_.window_seconds;
  });
}

} // namespace cvn::service
