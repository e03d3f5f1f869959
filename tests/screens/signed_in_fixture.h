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
  // `location`: the device's position services for the examiner search (the default
  // gives the permission and answers with a fixed position).
  void boot(QSize surface, DriverOptions::Location location = DriverOptions::Location::fixed) {
    DriverOptions options = fixture_options(surface);
    options.location = location;
    boot(options);
  }
  // The fixture's boot: offline settings, the fake gateway and the fake image transfers.
  static DriverOptions fixture_options(QSize surface = TestDriver::kPhonePortrait) {
    DriverOptions options;
    options.settings = offline_settings();
    options.surface = surface;
    options.fake_gateway = true;
    options.fake_images = true;
    return options;
  }
  // Boots anew with `options` (fixture_options() changed as a test needs).
  void boot(const DriverOptions &options) {
    driver.reset();
    QString why;
    driver = TestDriver::boot(options, &why);
    ASSERT_TRUE(driver) << why.toStdString();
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
  // The alert's title and message as the orientation in force shows them; empty when the
  // alert is closed.
  QString alert_title() const {
    const QString layout = portrait() ? "alert_mobile_mc" : "alert_mc";
    return visible(layout) ? driver->text(layout + "/alerttitle_txt") : QString();
  }
  QString alert_text() const {
    return driver->text(portrait() ? "alert_mobile_mc/alert_txt" : "alert_mc/alert_txt");
  }
  // Answers the latest call of `operation` (sent and not yet answered) with `reply`.
  void answer_last(const QString &operation, const amf::Value &reply) {
    const auto &sent = fake->sent();
    for (std::size_t i = sent.size(); i-- > 0;)
      if (sent[i].operation == operation) {
        fake->reply_to(i, net::FakeRemoting::Answer::result(reply));
        break;
      }
    driver->settle();
  }
  void fault_last(const QString &operation) {
    const auto &sent = fake->sent();
    for (std::size_t i = sent.size(); i-- > 0;)
      if (sent[i].operation == operation) {
        fake->reply_to(i, net::FakeRemoting::Answer::fault("server_error"));
        break;
      }
    driver->settle();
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
