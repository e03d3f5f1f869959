// Opening an address outside the app: a web page in the system browser, a "tel:" address
// in the dialer.
#pragma once

#include <QUrl>

namespace cvn::platform {

class Browser {
public:
  virtual ~Browser() = default;
  // Opens `address` in a new window of the system's handler; false when none took it.
  virtual bool open(const QUrl &address) = 0;
};

} // namespace cvn::platform
