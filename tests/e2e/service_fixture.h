// Shared ground of the end-to-end tests: one real service per test binary, and boots of
// the app pointed at it.
#pragma once

#include "app/driver/test_driver.h"
#include "tests/e2e/local_service.h"

#include <gtest/gtest.h>

namespace cvn::testing {

class ServiceTest : public ::testing::Test {
protected:
  // Starts the service; with `trust`, the process trusts its certificate authority.
  static void start_service(bool trust);
  static void TearDownTestSuite();
  void SetUp() override;

  // Boots the app against the service; `constant` replaces the signing constant.
  std::unique_ptr<TestDriver> boot(platform::MemorySecureStore *store = nullptr,
                                   const QString &constant = {});
  // Waits for both start-up calls to be answered.
  static void wait_for_start_up(TestDriver &driver);

  static inline LocalService *service = nullptr;
  static inline QString service_error;
};

} // namespace cvn::testing
