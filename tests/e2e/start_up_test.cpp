// The app against the real service: the start-up calls, what the device keeps between
// boots, and how a call signed with the wrong constant ends.
#include "account/cvn_register.h"
#include "account/eula_version.h"
#include "app/device_identity.h"
#include "app/global.h"
#include "net/client/cvn_amfphp.h"
#include "net/protocol/signing.h"
#include "service/gateway.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combo.h"
#include "shell/screen_context.h"
#include "shell/slide_animation.h"
#include "tests/e2e/service_fixture.h"

#include <QRegularExpression>
#include <gmock/gmock.h>

namespace cvn::testing {
namespace {

using Outcome = RecordedCall::Outcome;

// Boots the app against a running service and checks what start-up, sign-in, registration and idle
// time leave on the screens and in the recorded calls. A test boots a driver, waits until the
// start-up calls are answered, works controls by their path, then waits for a named call before it
// reads that call's outcome or the view that follows. The tests share the suite's one service, so
// the accounts they make use different e-mail addresses. Only the test that passes a store of its
// own to two boots carries device state from one to the next.
class StartUpTest : public ServiceTest {
protected:
  static void SetUpTestSuite() { start_service(true); }

  // Reads the list held by the registration controller, which the get_security_questions reply
  // fills; after a fault it stays empty.
  static QList<SecurityQuestion> questions(const TestDriver &driver) {
    return driver.controller<cvn_register>()->security_questions();
  }
};

TEST_F(StartUpTest, SendsTheAgreementThenTheQuestionsSignedForThisDeviceAndShowsTheAnswers) {
  auto driver = boot();
  ASSERT_TRUE(driver);
  wait_for_start_up(*driver);

  const std::vector<net::SentCall> calls = driver->calls();
  // Exactly two calls, so a repeated or additional start-up call fails here, before the list is
  // indexed.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].operation, "get_eula");
  EXPECT_EQ(calls[1].operation, "get_security_questions");
  static const QRegularExpression device_id("^[A-Z0-9]{30}$");
  const QString id = calls[0].device_id;
  EXPECT_TRUE(device_id.match(id).hasMatch()) << id.toStdString();
  // The signed text is name and value pairs run together with no separator, device_id first: an id
  // starting AB1 gives "device_id:AB1...app_type:cvn-android". The operation's name is not in it,
  // so one expected hash serves both calls.
  const std::string expected_hash = protocol::generate_hash(
      service::kDefaultSigningConstant, ("device_id:" + id + "app_type:cvn-android").toStdString());
  for (const net::SentCall &call : calls) {
    EXPECT_EQ(call.device_id, id);
    EXPECT_EQ(call.app_type, "cvn-android");
    EXPECT_EQ(call.hash.toStdString(), expected_hash) << call.operation.toStdString();
  }
  // The hash check above uses the app's own signing code; a Result for each call shows that the
  // service accepted the signature too.
  for (const RecordedCall &r : driver->records())
    EXPECT_EQ(r.outcome, Outcome::Result)
        << r.sent.operation.toStdString() << " " << r.detail.toStdString();

  EXPECT_TRUE(driver->visible("eula_mobile_mc"));
  EXPECT_FALSE(driver->text("eula_mobile_mc/eula_txt").trimmed().isEmpty());
  EXPECT_GE(questions(*driver).size(), 10);
  EXPECT_FALSE(questions(*driver).front().question.isEmpty());
}

TEST_F(StartUpTest, TheDeviceKeepsItsIdentifierAndTheAcceptedAgreementAcrossBoots) {
  // Declared outside the inner block so that it outlives the first driver and is still there for
  // the second boot. The drivers get a pointer to it, so it must also be destroyed after them.
  platform::MemorySecureStore store;
  QString first_id;
  {
    auto driver = boot(&store);
    ASSERT_TRUE(driver);
    wait_for_start_up(*driver);
    first_id = driver->calls().front().device_id;
    ASSERT_TRUE(driver->visible("eula_mobile_mc"));
    ASSERT_TRUE(driver->tap("eula_mobile_mc/close_btn")) << driver->error().toStdString();
    EXPECT_FALSE(driver->visible("eula_mobile_mc"));
    EXPECT_FALSE(driver->visible("eula_bg_mc"));
    // Closing the agreement writes its version to the store; the second boot relies on this entry
    // to keep the agreement closed.
    EXPECT_EQ(store.entries.value(kEulaVersionKey), QByteArray("1"));
  }
  auto driver = boot(&store);
  ASSERT_TRUE(driver);
  wait_for_start_up(*driver);
  for (const net::SentCall &call : driver->calls())
    EXPECT_EQ(call.device_id, first_id);
  // The agreement is fetched again on the second boot and answered, so its staying hidden comes
  // from the stored version and not from a failed call.
  ASSERT_EQ(driver->last_call("get_eula")->outcome, Outcome::Result);
  EXPECT_FALSE(driver->visible("eula_mobile_mc"));
  EXPECT_TRUE(driver->visible("login_mobile_mc"));
}

TEST_F(StartUpTest, AWrongSigningConstantGetsAFaultAndTheServiceKeepsAnswering) {
  {
    auto driver = boot(nullptr, QStringLiteral("not-the-right"));
    ASSERT_TRUE(driver);
    wait_for_start_up(*driver);
    for (const RecordedCall &r : driver->records()) {
      EXPECT_EQ(r.outcome, Outcome::Fault) << r.sent.operation.toStdString();
      EXPECT_EQ(r.detail, "bad_signature");
    }
    // With both calls refused the app still leaves its loading cover and reaches the login view,
    // with no agreement and no questions to show.
    EXPECT_FALSE(driver->visible("eula_mobile_mc"));
    EXPECT_FALSE(driver->visible("loading_mc"));
    EXPECT_TRUE(questions(*driver).isEmpty());
    EXPECT_TRUE(driver->visible("login_mobile_mc"));
  }
  // A second boot with the usual constant, against the same service, shows that the refused calls
  // did not stop it from answering correctly signed ones.
  auto driver = boot();
  ASSERT_TRUE(driver);
  wait_for_start_up(*driver);
  EXPECT_EQ(driver->last_call("get_eula")->outcome, Outcome::Result);
  EXPECT_TRUE(driver->visible("eula_mobile_mc"));
}

// Signing in against the real service: an account made through the gateway, a wrong
// password refused with the note, then the right one routed to the e-mail verification
// that a new account still needs.
TEST_F(StartUpTest, SigningInAgainstTheServiceRefusesAWrongPasswordAndRoutesANewAccount) {
  auto driver = boot_past_agreement();
  ASSERT_TRUE(driver);
  ASSERT_TRUE(register_account(*driver, "Dana Driver", "dana.e2e@example.com"));
  // Both fields are emptied first, so the second attempt does not start from the text of the
  // first. A failed ASSERT inside the lambda returns from the lambda only, and the test body goes
  // on.
  auto sign_in = [&](const QString &password) {
    driver->control("login_mobile_mc/username_txt").set_text({});
    driver->control("login_mobile_mc/password_txt").set_text({});
    // The account was registered in small letters; the later success with this spelling shows that
    // letter case in the address does not matter.
    ASSERT_TRUE(driver->type("login_mobile_mc/username_txt", "Dana.E2E@example.com"))
        << driver->error().toStdString();
    ASSERT_TRUE(driver->type("login_mobile_mc/password_txt", password));
    ASSERT_TRUE(driver->tap("login_mobile_mc/signin_button_mc"));
    ASSERT_TRUE(driver->wait_for_call("login")) << driver->error().toStdString();
  };
  sign_in("Wrong-road7!x");
  EXPECT_TRUE(driver->visible("login_mobile_mc/login_error_mc"));
  EXPECT_EQ(driver->text("login_mobile_mc/login_error_mc/error_txt"),
            "login failed, please re-enter your information and try again");
  sign_in("Haul-road7!x");
  EXPECT_EQ(driver->last_call("login")->outcome, Outcome::Result);
  EXPECT_TRUE(driver->visible("verify_email_panel_mobile_mc")) << "a new account verifies first";
  EXPECT_FALSE(driver->visible("loading_mc"));
}

// A new driver's road against the real service, in either orientation: register in the
// app, read the code the service mailed, verify, pick three questions, and land on the
// dashboard with the tips.
TEST_F(StartUpTest, ANewDriverRegistersVerifiesPicksQuestionsAndReachesTheDashboard) {
  const struct {
    const char *orientation;
    QSize size;
    QString suffix; // of the layouts' instance names
  } turns[] = {{"portrait", {412, 915}, QStringLiteral("_mobile_mc/")},
               {"landscape", {915, 412}, QStringLiteral("_mc/")}};
  for (const auto &turn : turns) {
    SCOPED_TRACE(turn.orientation);
    // Each turn boots a fresh install, so the landscape run does not inherit the portrait run's
    // sign-in.
    auto driver = boot_past_agreement();
    ASSERT_TRUE(driver);
    ASSERT_TRUE(driver->resize(turn.size.width(), turn.size.height()));
    driver->context().screens().show_register();
    driver->settle();
    const QString email = QStringLiteral("robin.%1.e2e@example.com").arg(turn.orientation);
    // Builds a control's path for the current layout: "register" and "name_txt" give
    // register_mobile_mc/name_txt in portrait and register_mc/name_txt in landscape. With an empty
    // control the path ends in a slash, which callers cut with chopped(1) to name the panel
    // itself.
    auto in = [&](const char *layout, const char *control) {
      return QString::fromLatin1(layout) + turn.suffix + QString::fromLatin1(control);
    };
    ASSERT_TRUE(driver->type(in("register", "name_txt"), "Robin Road"))
        << driver->error().toStdString();
    // Typed with a space on both sides, while the code is later looked up under the bare address,
    // so the spaces must be dropped on the way.
    ASSERT_TRUE(driver->type(in("register", "email_txt"), " " + email + " "));
    ASSERT_TRUE(driver->type(in("register", "password_txt"), "Haul-road7!x"));
    ASSERT_TRUE(driver->type(in("register", "confirm_password_txt"), "Haul-road7!x"));
    driver->advance(SlideAnimation::kDurationMs); // the form slides up out of the keyboard's way
    ASSERT_TRUE(driver->tap(in("register", "terms_cb")));
    ASSERT_TRUE(driver->tap(in("register", "register_mc"))) << driver->error().toStdString();
    ASSERT_TRUE(driver->wait_for_call("register")) << driver->error().toStdString();
    ASSERT_TRUE(driver->visible(in("verify_email_panel", "").chopped(1))) << "signed in, to verify";

    const QString code = last_code_to(email);
    ASSERT_EQ(code.size(), 6) << "the code went to the outbox";
    ASSERT_TRUE(driver->type(in("verify_email_panel", "verification_code_txt"), code));
    ASSERT_TRUE(driver->tap(in("verify_email_panel", "verify_mc")));
    ASSERT_TRUE(driver->wait_for_call("submit_email_verification"))
        << driver->error().toStdString();
    EXPECT_FALSE(driver->visible(in("verify_email_panel", "").chopped(1)));
    ASSERT_TRUE(driver->visible(in("security_questions", "").chopped(1)))
        << "next: three questions";

    auto *registration = driver->controller<cvn_register>();
    const QList<SecurityQuestion> offered = registration->security_questions();
    ASSERT_GE(offered.size(), 3);
    cvn_combo *lists[] = {registration->question1Box, registration->question2Box,
                          registration->question3Box};
    // Each list takes a different offered question, which is why at least three are required
    // above. The choice is set on the controller's lists directly; only the answers are typed,
    // into answer1_txt to answer3_txt.
    for (int k = 0; k < 3; ++k) {
      lists[k]->set_selected(offered[k].question_id.text());
      const QByteArray answer = QStringLiteral("answer%1_txt").arg(k + 1).toLatin1();
      ASSERT_TRUE(driver->type(in("security_questions", answer.constData()),
                               QStringLiteral("answer %1").arg(k + 1)));
    }
    driver->advance(SlideAnimation::kDurationMs); // answers 2 and 3 raised the popup
    ASSERT_TRUE(driver->tap(in("security_questions", "save_mc"))) << driver->error().toStdString();
    ASSERT_TRUE(driver->wait_for_call("save_security_answers")) << driver->error().toStdString();
    EXPECT_EQ(driver->last_call("save_security_answers")->outcome, Outcome::Result);
    EXPECT_TRUE(driver->visible(in("dashboard", "").chopped(1)));
    EXPECT_EQ(driver->text(in("alert", "alerttitle_txt")), "Helpful security tips");
  }
}

// Ten idle minutes after signing in bring the warning, and thirty seconds later the logout,
// which the service hears.
TEST_F(StartUpTest, TenIdleMinutesAfterSigningInBringTheWarningAndThenTheLogout) {
  auto driver = boot_past_agreement();
  ASSERT_TRUE(driver);
  ASSERT_TRUE(register_account(*driver, "Idle Driver", "idle.e2e@example.com"));
  driver->context().screens().show_login();
  ASSERT_TRUE(driver->type("login_mobile_mc/username_txt", "idle.e2e@example.com"));
  ASSERT_TRUE(driver->type("login_mobile_mc/password_txt", "Haul-road7!x"));
  ASSERT_TRUE(driver->tap("login_mobile_mc/signin_button_mc"));
  ASSERT_TRUE(driver->wait_for_call("login")) << driver->error().toStdString();
  ASSERT_EQ(driver->last_call("login")->outcome, Outcome::Result);
  driver->context().screens().hide_popups(); // the verify-email popup of a new account

  // The driver moves the app's time forward by 600,000 ms without a real wait. The text still
  // showing the full 30 seconds means the countdown starts as this step ends.
  driver->advance(10 * 60 * 1000);
  ASSERT_TRUE(driver->visible("activity_alert_mc"));
  EXPECT_EQ(driver->text("activity_alert_mc/timeout_txt"), "Expires in 30 seconds");
  driver->advance(30 * 1000);
  EXPECT_FALSE(driver->visible("activity_alert_mc"));
  // The login view is checked before the logout reply is awaited.
  EXPECT_TRUE(driver->visible("login_mobile_mc"));
  ASSERT_TRUE(driver->wait_for_call("logout")) << driver->error().toStdString();
  EXPECT_EQ(driver->last_call("logout")->outcome, Outcome::Result) << "the session was live";
}

} // namespace
} // namespace cvn::testing
