// Settings for driver tests that need no service: the gateway is a closed loopback port,
// so every call fails at once and no reply can change the screens under test; image
// transfers go to the driver's fake.
#pragma once

#include "app/driver/test_driver.h"
#include "platform/settings.h"

#include <QSize>
#include <gtest/gtest.h>
#include <memory>

namespace cvn::testing {

inline Settings offline_settings() {
  Settings s = Settings::defaults();
  s.gateway_url = QStringLiteral("https://127.0.0.1:9/amfphp/Amfphp/index.php");
  s.ca_file.clear();
  return s;
}

enum class Gateway { offline, fake };

// The whole app on the offline settings, with a fresh store unless one is given. With the
// fake gateway, calls stay unanswered until the test answers them (`fake_remoting()`).
inline std::unique_ptr<TestDriver> boot_offline(QSize surface = TestDriver::kPhonePortrait,
                                                platform::MemorySecureStore *store = nullptr,
                                                Gateway gateway = Gateway::offline) {
  DriverOptions options;
  options.settings = offline_settings();
  options.surface = surface;
  options.store = store;
  options.fake_gateway = gateway == Gateway::fake;
  // Images never go out from these tests: the fake keeps them until a test answers.
  options.fake_images = true;
  QString error;
  auto driver = TestDriver::boot(options, &error);
  EXPECT_TRUE(driver) << error.toStdString();
  return driver;
}

} // namespace cvn::testing
