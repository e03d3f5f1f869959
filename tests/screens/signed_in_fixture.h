// The whole app against the fake gateway, and the steps that the dashboard, banner and menu
// tests share: a verified driver's record, signing in through the login view of the
// orientation in force, turning the phone.
#pragma once

#include "app/driver/test_driver.h"
#include "net/client/fake/fake_image_transfers.h"
#include "net/client/fake/fake_remoting.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_context.h"
#include "tests/driver/offline_settings.h"

#include <QQuickView>
#include <gtest/gtest.h>

namespace cvn::testing {

// A driver whose account needs nothing more: the login goes to the dashboard.
inline amf::Object verified_record() {
  amf::Object o;
  o.set("user_id", amf::integer(812));
  o.set("email_verified", amf::Value("1"));
  o.set("security_questions_setup", amf::Value("1"));
  return o;
}

class SignedInFixture : public ::testing::Test {
protected:
  void SetUp() override { boot(TestDriver::kPhonePortrait); }
  void boot(QSize surface) {
    driver.reset();
    driver = boot_offline(surface, nullptr, Gateway::fake);
    ASSERT_TRUE(driver);
    fake = driver->fake_remoting();
    images = driver->fake_images();
    camera = &driver->camera();
  }

  // From the login view: both its layouts get the fields (nothing is typed), the sign-in
  // button of the orientation in force is tapped, and the login is answered with `record`.
  void sign_in(amf::Object record = verified_record()) {
    screens().show_login();
    fake->answer(QStringLiteral("login"),
                 net::FakeRemoting::Answer::result(amf::Value(std::move(record))));
    for (const char *layout : {"login_mc", "login_mobile_mc"}) {
      driver->control(QString::fromLatin1(layout) + "/username_txt")
          .set_text(QStringLiteral("driver@example.com"));
      driver->control(QString::fromLatin1(layout) + "/password_txt")
          .set_text(QStringLiteral("Haul-road7!"));
    }
    ASSERT_TRUE(
        driver->tap(portrait() ? "login_mobile_mc/signin_button_mc" : "login_mc/signin_button_mc"))
        << error();
    driver->settle();
    fake->forget_answer(QStringLiteral("login"));
  }
  void rotate() {
    const QSize now = driver->view().size();
    ASSERT_TRUE(driver->resize(now.height(), now.width())) << error();
  }
  cvn_android_screen_manager &screens() const { return driver->context().screens(); }
  bool portrait() const { return screens().is_portrait(); }
  bool visible(const QString &path) const { return driver->visible(path); }
  std::string error() const { return driver->error().toStdString(); }

  std::unique_ptr<TestDriver> driver;
  net::FakeRemoting *fake = nullptr;
  net::FakeImageTransfers *images = nullptr;
  platform::FakeCamera *camera = nullptr; // answers as each test sets it
};

} // namespace cvn::testing
