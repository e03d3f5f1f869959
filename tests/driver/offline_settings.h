// Settings for driver tests that need no service: the gateway is a closed loopback port,
// so every call fails at once and no reply can change the screens under test.
#pragma once

#include "app/settings.h"

namespace cvn::testing {

inline Settings offline_settings() {
  Settings s = Settings::defaults();
  s.gateway_url = QStringLiteral("https://127.0.0.1:9/amfphp/Amfphp/index.php");
  s.ca_file.clear();
  return s;
}

} // namespace cvn::testing
