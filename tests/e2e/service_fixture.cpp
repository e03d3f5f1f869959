#include "service_fixture.h"

#include "app/app_window.h"

namespace cvn::testing {

void ServiceTest::start_service(bool trust) {
  service = new LocalService();
  if (!service->start(&service_error)) return;
  if (trust && !trust_certificate_file(service->ca_file(), &service_error)) service->stop();
}

void ServiceTest::TearDownTestSuite() {
  QString error;
  if (service && !service->stop(&error)) ADD_FAILURE() << error.toStdString();
  delete service;
  service = nullptr;
}

void ServiceTest::SetUp() {
  ASSERT_TRUE(service && service_error.isEmpty() && service->port() > 0)
      << service_error.toStdString();
}

std::unique_ptr<TestDriver> ServiceTest::boot(platform::MemorySecureStore *store,
                                              const QString &constant) {
  DriverOptions options;
  options.settings.gateway_url = service->gateway_url();
  options.settings.ca_file.clear();
  if (!constant.isEmpty()) options.settings.signing_constant = constant;
  options.store = store;
  QString error;
  auto driver = TestDriver::boot(options, &error);
  EXPECT_TRUE(driver) << error.toStdString();
  return driver;
}

void ServiceTest::wait_for_start_up(TestDriver &driver) {
  EXPECT_TRUE(driver.wait_for_call("get_eula")) << driver.error().toStdString();
  EXPECT_TRUE(driver.wait_for_call("get_security_questions")) << driver.error().toStdString();
}

} // namespace cvn::testing
