// The app against a service whose certificate it has no reason to trust: its own binary,
// because trusting a certificate authority lasts for the whole process.
#include "account/cvn_register.h"
#include "app/global.h"
#include "tests/e2e/service_fixture.h"

#include <gmock/gmock.h>

namespace cvn::testing {
namespace {

class UntrustedServiceTest : public ServiceTest {
protected:
  static void SetUpTestSuite() { start_service(false); }
};

// The calls fail, the driver is told in one line that blocks nothing, and the app carries on.
TEST_F(UntrustedServiceTest, CallsFailTheDriverIsToldAndTheAppCarriesOn) {
  auto driver = boot();
  ASSERT_TRUE(driver);
  wait_for_start_up(*driver);
  for (const RecordedCall &r : driver->records()) {
    EXPECT_EQ(r.outcome, RecordedCall::Outcome::Failed) << r.sent.operation.toStdString();
    EXPECT_THAT(r.detail.toStdString(), ::testing::HasSubstr("SSL"));
  }
  EXPECT_FALSE(driver->visible("loading_mc"));
  EXPECT_FALSE(driver->visible("eula_mobile_mc"));
  EXPECT_TRUE(driver->controller<cvn_register>()->security_questions().isEmpty());
  ASSERT_TRUE(driver->visible("notice_mobile_mc"));
  EXPECT_EQ(driver->text("notice_mobile_mc/notice_txt"),
            "Corvane can't make a secure connection to the service.");
  EXPECT_TRUE(driver->resize(915, 412)) << driver->error().toStdString();
  EXPECT_TRUE(driver->visible("notice_mc")) << "kept across a rotation";
  ASSERT_TRUE(driver->tap("notice_mc/notice_close_mc")) << driver->error().toStdString();
  EXPECT_FALSE(driver->visible("notice_mc"));
  ASSERT_TRUE(driver->resize(412, 915)) << driver->error().toStdString();
  // Still alive and answering the user.
  ASSERT_TRUE(driver->type("login_mobile_mc/username_txt", "pat")) << driver->error().toStdString();
  EXPECT_EQ(driver->text("login_mobile_mc/username_txt"), "pat");
}

} // namespace
} // namespace cvn::testing
