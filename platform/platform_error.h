// What a platform service throws when a step of it fails, with a reason for the log.
#pragma once

#include <stdexcept>

namespace cvn::platform {

class PlatformError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace cvn::platform
