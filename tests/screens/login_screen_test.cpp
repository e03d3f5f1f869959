// The login view against the fake gateway: the e-mail test and the password rules before
// anything is sent, the call, and every branch of the reply; and signing out.
#include "account/account_rules.h"
#include "account/cvn_authentication.h"
#include "app/driver/test_driver.h"
#include "net/client/fake/fake_remoting.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_context.h"
#include "shell/timeout_manager.h"
#include "tests/driver/offline_settings.h"

#include <gtest/gtest.h>

namespace cvn {
namespace {

using net::FakeRemoting;

// Each row pairs a text with the expected answer. Surrounding words and spaces don't spoil a
// match, but a missing part before the @ or a missing dotted ending does. The function doesn't
// fold case itself: the row with capitals fails, so a caller that wants to accept such an address
// has to lower-case it first.
TEST(AccountRulesTest, TheEmailTestFindsAnAddressAnywhereInTheText) {
  const std::pair<const char *, bool> cases[] = {
      {"driver@example.com", true},
      {"  see driver@example.com here", true},
      {"d.r-i_v3r@mail.example.org", true},
      {"driver@example.travel", true},
      {"driver@example", false},
      {"@example.com", false},
      {"driver@.c", false},
      {"Driver@Example.COM", false}, // tested lower-cased
      {"", false},
  };
  for (const auto &[text, holds] : cases)
    EXPECT_EQ(holds_email_address(QString::fromUtf8(text)), holds) << text;
}

// Each row breaks at most one rule, so a failed check points at the rule that changed. The length
// rule starts at ten characters: "Haulroad7!" has exactly ten and passes, "Haulroa7!" has nine and
// fails.
TEST(AccountRulesTest, ThePasswordRulesEachCountTheirOwnCharacters) {
  const struct {
    const char *password;
    bool length, capital, small, digit, special;
  } cases[] = {
      {"Haul-road7!", true, true, true, true, true},
      {"Haulroad7!", true, true, true, true, true},
      {"Haulroa7!", false, true, true, true, true}, // nine characters
      {"haul-road7!x", true, false, true, true, true},
      {"HAUL-ROAD7!X", true, true, false, true, true},
      {"Haul-road!!x", true, true, true, false, true},
      {"Haul-road77x", true, true, true, true, false},
      {"Ünïcode-7!ab", true, false, true, true, true}, // accented capitals don't count
  };
  for (const auto &c : cases) {
    // Decoding as UTF-8 makes the accented letters single characters; read byte by byte, each
    // would count twice towards the length.
    const PasswordRules r = check_password(QString::fromUtf8(c.password));
    EXPECT_EQ(r.length, c.length) << c.password;
    EXPECT_EQ(r.capital, c.capital) << c.password;
    EXPECT_EQ(r.small, c.small) << c.password;
    EXPECT_EQ(r.digit, c.digit) << c.password;
    EXPECT_EQ(r.special, c.special) << c.password;
  }
}

// Boots a fresh app on the fake gateway for each test. A test signs in through the form with
// sign_in(), which leaves the login call waiting, then plays the service with answer_login() and
// looks at what the app shows.
class LoginScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    driver = testing::boot_offline(TestDriver::kPhonePortrait, nullptr, testing::Gateway::fake);
    // A fatal failure here keeps the test body from running, and the next line would otherwise
    // follow a null driver.
    ASSERT_TRUE(driver);
    fake = driver->fake_remoting();
  }
  // Types into the portrait login form and taps sign-in.
  void sign_in(const QString &user, const QString &password) {
    // The ASSERTs in this helper leave only the helper, not the test that called it. Tests that
    // sign in more than once set both fields to empty between the attempts.
    ASSERT_TRUE(driver->type("login_mobile_mc/username_txt", user)) << error();
    ASSERT_TRUE(driver->type("login_mobile_mc/password_txt", password)) << error();
    ASSERT_TRUE(driver->tap("login_mobile_mc/signin_button_mc")) << error();
  }
  // Answers the latest login call.
  void answer_login(amf::Object reply) {
    // At least one login must have been sent. It also keeps the size() - 1 below from wrapping
    // round on an empty list.
    ASSERT_TRUE(fake->last("login"));
    // The reply goes to the newest call of any kind, so the login has to be the last thing sent
    // when this runs.
    fake->reply_to(fake->sent().size() - 1, FakeRemoting::Answer::result(amf::Value(reply)));
    driver->settle();
  }
  // The two flags are passed as amf values, not bools, because the tests send them both as numbers
  // and as text. The id 812 is the one the sign-out and tagging tests expect to see again.
  static amf::Object user(amf::Value email_verified, amf::Value questions_setup) {
    amf::Object o;
    o.set("user_id", amf::integer(812));
    o.set("user_email", amf::Value("driver@example.com"));
    o.set("email_verified", std::move(email_verified));
    o.set("security_questions_setup", std::move(questions_setup));
    return o;
  }
  std::string error() const { return driver->error().toStdString(); }
  bool visible(const char *path) const { return driver->visible(QString::fromLatin1(path)); }

  std::unique_ptr<TestDriver> driver;
  // Borrowed from the driver, so it's valid only as long as the driver lives.
  FakeRemoting *fake = nullptr;
};

TEST_F(LoginScreenTest, NothingIsSentUntilBothTestsPassAndThenWhatWasTyped) {
  sign_in("driver", "short");
  EXPECT_TRUE(visible("login_mobile_mc/username_error_mc"));
  EXPECT_TRUE(visible("login_mobile_mc/password_error_mc"));
  // The rows of the password rules show frame 1 while unmet and frame 2 once met: "short" has only
  // five characters, but all of them are small letters.
  EXPECT_EQ(driver->look("login_mobile_mc/has_char_limit_mc"), 1);
  EXPECT_EQ(driver->look("login_mobile_mc/has_lowercase_mc"), 2) << "rows follow each key";
  EXPECT_EQ(fake->count("login"), 0u);

  driver->control("login_mobile_mc/username_txt").set_text({});
  driver->control("login_mobile_mc/password_txt").set_text({});
  sign_in("Driver@Example.COM", "Haul-road7!");
  EXPECT_FALSE(visible("login_mobile_mc/username_error_mc"));
  EXPECT_FALSE(visible("login_mobile_mc/password_error_mc"));
  // Fatal, because the next line reads the call through last("login").
  ASSERT_EQ(fake->count("login"), 1u);
  const auto args = fake->last("login")->own_arguments();
  EXPECT_EQ(*args.at(0).get<std::string>(), "Driver@Example.COM") << "sent as typed";
  EXPECT_EQ(*args.at(1).get<std::string>(), "Haul-road7!");
  // No reply has been given yet, so the loading cover must still be up.
  EXPECT_TRUE(visible("loading_mc"));
}

// The e-mail comes before the questions: in the second row the questions are set up, yet the
// unverified address still decides the screen. The rows mix numbers and text, since either form of
// the flags must route the same way.
TEST_F(LoginScreenTest, ASuccessRoutesByWhatTheAccountStillNeeds) {
  const struct {
    amf::Value verified, setup;
    const char *shown;
  } cases[] = {
      {amf::Value("0"), amf::Value("0"), "verify_email_panel_mobile_mc"},
      {amf::integer(0), amf::Value("1"), "verify_email_panel_mobile_mc"}, // loosely "0"
      {amf::Value("1"), amf::integer(0), "security_questions_mobile_mc"},
      {amf::Value("1"), amf::Value("1"), "dashboard_mobile_mc"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.shown);
    driver->control("login_mobile_mc/username_txt").set_text({});
    driver->control("login_mobile_mc/password_txt").set_text({});
    driver->context().screens().show_login();
    sign_in("driver@example.com", "Haul-road7!");
    answer_login(user(c.verified, c.setup));
    EXPECT_TRUE(visible(c.shown));
    EXPECT_FALSE(visible("loading_mc"));
    EXPECT_EQ(driver->text("login_mobile_mc/username_txt"), "") << "the fields are emptied";
    // Nothing was typed into this second layout; both login forms must end up empty.
    EXPECT_EQ(driver->text("login_mc/password_txt"), "");
    EXPECT_TRUE(TimeoutManager::kioskTimeoutEnabled());
    // The first two cases expect the same panel. Left open by the first, it would let the second
    // pass without having opened anything.
    driver->context().screens().hide_popups();
  }
  // The name outlives the emptied fields.
  EXPECT_EQ(driver->controller<cvn_authentication>()->login_username, "driver@example.com");
}

TEST_F(LoginScreenTest, EveryRefusalHasItsOwnEnding) {
  auto refusal = [](const char *error) {
    amf::Object o;
    o.set("error", amf::Value(error));
    return o;
  };
  // The text of days_expired goes into the message as it is, in front of "ago". The number 0
  // counts as no value and gives the general message, while the text "0" counts as one and gives
  // "0 ago".
  amf::Object recent = refusal("invalid_login");
  recent.set("days_expired", amf::Value("3 days"));
  amf::Object zero = refusal("invalid_login");
  zero.set("days_expired", amf::integer(0));
  amf::Object zero_text = refusal("invalid_login");
  zero_text.set("days_expired", amf::Value("0"));
  amf::Object locked = refusal("account_locked");
  locked.set("locked", amf::Value(true));
  const struct {
    amf::Object reply;
    const char *shown;   // a popup, or the login error note
    const char *message; // the note's text, when it shows
  } cases[] = {
      {refusal("invalid_login"), "login_mobile_mc/login_error_mc",
       "login failed, please re-enter your information and try again"},
      {recent, "login_mobile_mc/login_error_mc",
       "login failed, your password was changed 3 days ago"},
      {zero, "login_mobile_mc/login_error_mc",
       "login failed, please re-enter your information and try again"},
      {zero_text, "login_mobile_mc/login_error_mc",
       "login failed, your password was changed 0 ago"},
      {refusal("password_expired"), "reset_password_mobile_mc", nullptr},
      {locked, "login_locked_mobile_mc", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.shown + std::string(" ") + (c.message ? c.message : ""));
    driver->context().screens().hide_popups();
    // Four cases end in this same note, so one left over from the case before would hide a missing
    // one.
    driver->control("login_mobile_mc/login_error_mc").hide();
    sign_in("driver@example.com", "Haul-road7!");
    answer_login(c.reply);
    EXPECT_TRUE(visible(c.shown));
    if (c.message) {
      EXPECT_EQ(driver->text("login_mobile_mc/login_error_mc/error_txt"), c.message);
    }
    EXPECT_TRUE(visible("login_mobile_mc")) << "the login view stays";
    EXPECT_FALSE(driver->text("login_mobile_mc/username_txt").isEmpty()) << "fields kept";
    EXPECT_TRUE(TimeoutManager::kioskTimeoutEnabled()) << "a refusal arms the timeout too";
    // A refusal keeps what was typed, so the fields are emptied by hand for the next case.
    driver->control("login_mobile_mc/username_txt").set_text({});
    driver->control("login_mobile_mc/password_txt").set_text({});
  }
}

TEST_F(LoginScreenTest, TheForgottenPasswordLinkOpensTheWebsitesResetPage) {
  ASSERT_TRUE(driver->tap("login_mobile_mc/forgot_password_button_mc")) << error();
  // Fatal, so that the list is never indexed while empty.
  ASSERT_EQ(driver->opened_addresses().size(), 1u);
  EXPECT_EQ(driver->opened_addresses()[0].toString(),
            "https://127.0.0.1:8443/my-account/reset-password/");
}

TEST_F(LoginScreenTest, SigningOutTellsTheServiceAndReturnsToTheLoginView) {
  sign_in("driver@example.com", "Haul-road7!");
  answer_login(user(amf::Value("1"), amf::Value("1")));
  ASSERT_TRUE(visible("dashboard_mobile_mc"));
  // The test gives the logout call no reply, yet expects the login view to be back. The id sent is
  // the one from the login's reply.
  driver->controller<cvn_authentication>()->logout();
  driver->settle();
  ASSERT_EQ(fake->count("logout"), 1u);
  EXPECT_EQ(fake->last("logout")->own_arguments().at(0), amf::integer(812));
  EXPECT_TRUE(visible("login_mobile_mc"));
  EXPECT_FALSE(visible("dashboard_mobile_mc"));
  driver->control("mobile_menu_mc").show();
  driver->settle();
  EXPECT_TRUE(visible("mobile_menu_mc/menu_logged_out_mc")) << "the signed-out items again";
  EXPECT_FALSE(visible("mobile_menu_mc/menu_logged_in_mc"));
}

// After each successful login the device carries the user's id and name; a refused login
// tags nothing, and the next user's login replaces all three tags.
TEST_F(LoginScreenTest, ASuccessfulLoginTagsTheDeviceWithTheUser) {
  platform::FakePush &push = driver->push();
  ASSERT_EQ(push.setups.size(), 1u) << "set up once, at start-up";
  EXPECT_EQ(push.setups[0].app_id, driver->context().settings().push_app_id);
  EXPECT_TRUE(push.setups[0].show_in_foreground);

  amf::Object refused;
  refused.set("error", amf::Value("invalid_login"));
  sign_in("driver@example.com", "Haul-road7!");
  answer_login(refused);
  // Checked before any successful login, when even a single tag would have to come from the
  // refusal.
  EXPECT_TRUE(push.sent_tags.empty());

  // One id is a number and the other is text; both must be tagged as text.
  const struct {
    amf::Value id;
    const char *first, *last, *tagged_id;
  } users[] = {{amf::integer(812), "Dana", "Driver", "812"}, {amf::Value("907"), "Sam", "", "907"}};
  for (const auto &u : users) {
    driver->control("login_mobile_mc/username_txt").set_text({});
    driver->control("login_mobile_mc/password_txt").set_text({});
    driver->context().screens().show_login();
    amf::Object record = user(amf::Value("1"), amf::Value("1"));
    record.set("user_id", u.id);
    record.set("first_name", amf::Value(u.first));
    // The second user's record has no last name at all. The tag is still expected, with an empty
    // text, because otherwise "Driver" from the first user would stay on the device.
    if (*u.last) record.set("last_name", amf::Value(u.last));
    sign_in("driver@example.com", "Haul-road7!");
    answer_login(record);
    ASSERT_FALSE(push.sent_tags.empty());
    const platform::Push::Tags expected = {
        {"user_id", u.tagged_id}, {"first_name", u.first}, {"last_name", u.last}};
    EXPECT_EQ(push.sent_tags.back(), expected);
  }
  // Three logins were answered, but only the two successful ones sent tags.
  EXPECT_EQ(push.sent_tags.size(), 2u);
}

// Without a push service, or with one whose set-up fails, the app starts and signs in as
// ever, and nothing is tagged.
TEST(PushLessDeviceTest, StartsAndSignsInWithoutTags) {
  // Each mode boots its own app, with the options filled in here because the push mode has to be
  // chosen before the start.
  for (auto push : {DriverOptions::Push::none, DriverOptions::Push::failing}) {
    DriverOptions options;
    options.settings = testing::offline_settings();
    options.fake_gateway = true;
    options.push = push;
    QString error;
    auto driver = TestDriver::boot(options, &error);
    ASSERT_TRUE(driver) << error.toStdString();
    amf::Object record;
    record.set("user_id", amf::integer(812));
    record.set("email_verified", amf::Value("1"));
    record.set("security_questions_setup", amf::Value("1"));
    // This answer is set up ahead under the method's name, so no reply has to be given by hand
    // after the tap.
    driver->fake_remoting()->answer(QStringLiteral("login"),
                                    FakeRemoting::Answer::result(amf::Value(record)));
    ASSERT_TRUE(driver->type("login_mobile_mc/username_txt", "driver@example.com"));
    ASSERT_TRUE(driver->type("login_mobile_mc/password_txt", "Haul-road7!"));
    ASSERT_TRUE(driver->tap("login_mobile_mc/signin_button_mc"));
    driver->settle();
    EXPECT_TRUE(driver->visible("dashboard_mobile_mc"));
    EXPECT_TRUE(driver->push().sent_tags.empty());
  }
}

} // namespace
} // namespace cvn
