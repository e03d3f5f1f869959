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
  // Options pointing the app at the service: its gateway, its website, and the certificate
  // authority the process trusts.
  static DriverOptions service_options();
  // A fresh install once start-up is done and the agreement is closed; null on failure.
  // Without options only the gateway is the service's (the website's pages and banner are
  // not reached); with them, as they say.
  std::unique_ptr<TestDriver> boot_past_agreement();
  std::unique_ptr<TestDriver> boot_past_agreement(const DriverOptions &options);
  // Waits for start-up and closes the agreement in the layout of the orientation.
  static std::unique_ptr<TestDriver> close_agreement(std::unique_ptr<TestDriver> driver,
                                                     bool portrait);
  // An account made through the gateway, without going through the registration screen
  // (password kPassword); false when the call got no reply.
  static bool register_account(TestDriver &driver, const QString &name, const QString &email);
  // Types into the portrait login view and taps sign-in; false when the login got no reply.
  static bool sign_in(TestDriver &driver, const QString &email, const QString &password);
  // The newest code the service mailed to `address`; empty when none.
  static QString last_code_to(const QString &address);
  // The bytes of the one attachment of a mailed message; empty when it has none.
  static QByteArray attachment_of(const QString &message);
  // What pdftotext reads from a PDF, line breaks made spaces; empty when it reads nothing.
  static QString pdf_text(const QByteArray &pdf);

  static inline const QString kPassword = QStringLiteral("Haul-road7!x");

  static inline LocalService *service = nullptr;
  static inline QString service_error;
};

} // namespace cvn::testing
