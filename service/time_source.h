// Where the service reads the time, so tests can move it.
#pragma once

#include "service/storage/accounts.h"

#include <memory>

namespace cvn::service {

class TimeSource {
public:
  virtual ~TimeSource() = default;
  virtual UnixSeconds now() const = 0;
};

// The system's wall clock.
std::shared_ptr<const TimeSource> system_time();

} // namespace cvn::service
