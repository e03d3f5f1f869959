// The two roads back from a refused login, the app against the real service: repeated
// wrong passwords lock the account and the e-mailed code with two security answers opens
// it again; an expired password is changed in the reset popup and signs in.
#include "account/cvn_authentication.h"
#include "account/cvn_register.h"
#include "net/client/cvn_amfphp.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_context.h"
#include "tests/e2e/service_fixture.h"

#include <gtest/gtest.h>

namespace cvn::testing {
namespace {

using Outcome = RecordedCall::Outcome;

// The first test makes nine wrong attempts that show the plain login error and expects the tenth
// to lock the account. The value has to match the limit the service applies, or one of those two
// expectations fails.
constexpr int kWrongPasswordsThatLock = 10; // the service's default

// The first two tests start from account_with_answers, which leaves a verified, signed-out account
// with known answers. The third needs only a registered owner and a second install.
class AccountRoadsTest : public ServiceTest {
protected:
  // GoogleTest runs this once for the suite, so the tests share one service and its accounts. Each
  // test therefore registers an address of its own.
  static void SetUpTestSuite() { start_service(true); }

  // Gives null when no user is held, so the result has to be checked before it is read.
  static const amf::Value *record_member(TestDriver &driver, const char *name) {
    const auto &user = driver.controller<cvn_authentication>()->user();
    return user ? user->member(name) : nullptr;
  }
  // A missing user_id and one that from_reply cannot read both end as a null id, so a caller that
  // depends on a real id must test is_null().
  static net::RemoteId user_id(TestDriver &driver) {
    const amf::Value *id = record_member(driver, "user_id");
    return id ? net::RemoteId::from_reply(*id).value_or(net::RemoteId()) : net::RemoteId();
  }
  // Registers, verifies the address, saves three answers ("answer 1" to "answer 3" to the
  // first three questions offered) and signs out.
  static void account_with_answers(TestDriver &driver, const QString &email) {
    ASSERT_TRUE(register_account(driver, QStringLiteral("Road Driver"), email));
    // The code is sent through the gateway, without the verification panel. The id comes from the
    // signed-in record, so this has to run before the logout below.
    driver.context().gateway().submit_email_verification(user_id(driver), last_code_to(email));
    ASSERT_TRUE(driver.wait_for_call("submit_email_verification"));
    driver.context().screens().hide_popups();
    const QList<SecurityQuestion> offered = driver.controller<cvn_register>()->security_questions();
    // Guards the indexes 0 to 2 used in the next call.
    ASSERT_GE(offered.size(), 3);
    // The pairing of question and answer matters: the unlock form in the first test is filled with
    // "answer 1" and "answer 2".
    driver.context().gateway().save_security_answers(
        user_id(driver), offered[0].question_id, QStringLiteral("answer 1"), offered[1].question_id,
        QStringLiteral("answer 2"), offered[2].question_id, QStringLiteral("answer 3"));
    ASSERT_TRUE(driver.wait_for_call("save_security_answers")) << driver.error().toStdString();
    driver.controller<cvn_authentication>()->logout();
    ASSERT_TRUE(driver.wait_for_call("logout")) << driver.error().toStdString();
  }
};

TEST_F(AccountRoadsTest, RepeatedWrongPasswordsLockTheAccountAndTheRoadBackOpensIt) {
  auto driver = boot_past_agreement();
  ASSERT_TRUE(driver);
  const QString email = QStringLiteral("locked.e2e@example.com");
  account_with_answers(*driver, email);

  // i runs from 0 to 8, nine attempts, and each must still show the ordinary error and not the
  // lock.
  for (int i = 0; i < kWrongPasswordsThatLock - 1; ++i) {
    ASSERT_TRUE(sign_in(*driver, email, QStringLiteral("Wrong-pass9!")));
    ASSERT_TRUE(driver->visible("login_mobile_mc/login_error_mc")) << i;
  }
  ASSERT_TRUE(sign_in(*driver, email, QStringLiteral("Wrong-pass9!")));
  ASSERT_TRUE(driver->visible("login_locked_mobile_mc"));
  // Without this attempt the test would not show that the lock holds against the correct password
  // as well.
  ASSERT_TRUE(sign_in(*driver, email, kPassword));
  ASSERT_TRUE(driver->visible("login_locked_mobile_mc")) << "the right password is refused too";

  // Counted before the tap, because registration has already sent mail to this address; the check
  // below then proves exactly one new message.
  const int mailed = service->mail_to(email).size();
  ASSERT_TRUE(driver->tap("login_locked_mobile_mc/reactivate_mc")) << driver->error().toStdString();
  ASSERT_TRUE(driver->wait_for_call("send_verification_email")) << driver->error().toStdString();
  ASSERT_EQ(driver->last_call("send_verification_email")->outcome, Outcome::Result);
  EXPECT_TRUE(driver->visible("verify_email_panel_mobile_mc/verification_resent_mc"));
  ASSERT_EQ(service->mail_to(email).size(), mailed + 1);
  // The wording tells the unlock mail from the one sent at registration.
  EXPECT_TRUE(service->mail_to(email).last().contains(QStringLiteral("unlock your account")));

  ASSERT_TRUE(
      driver->type("verify_email_panel_mobile_mc/verification_code_txt", last_code_to(email)));
  ASSERT_TRUE(driver->tap("verify_email_panel_mobile_mc/verify_mc"));
  // The same operation verified the address in account_with_answers; here it has to lead on to the
  // security questions.
  ASSERT_TRUE(driver->wait_for_call("submit_email_verification")) << driver->error().toStdString();
  ASSERT_TRUE(driver->visible("reactivate_account_mobile_mc"));
  EXPECT_FALSE(driver->text("reactivate_account_mobile_mc/question2_txt").trimmed().isEmpty());

  ASSERT_TRUE(driver->type("reactivate_account_mobile_mc/answer1_txt", "answer 1"));
  // One right answer out of two must not open the account.
  ASSERT_TRUE(driver->type("reactivate_account_mobile_mc/answer2_txt", "wrong"));
  ASSERT_TRUE(driver->tap("reactivate_account_mobile_mc/submit_mc"));
  ASSERT_TRUE(driver->wait_for_call("submit_security_answers")) << driver->error().toStdString();
  EXPECT_TRUE(driver->visible("reactivate_account_mobile_mc/error_mc"));

  // Only the second field is emptied and typed again. The first answer has to survive the refused
  // attempt for the next submit to succeed.
  driver->control("reactivate_account_mobile_mc/answer2_txt").set_text({});
  // Saved as "answer 2": the added blanks and the capital A must not matter.
  ASSERT_TRUE(driver->type("reactivate_account_mobile_mc/answer2_txt", " Answer 2 "));
  ASSERT_TRUE(driver->tap("reactivate_account_mobile_mc/submit_mc"));
  ASSERT_TRUE(driver->wait_for_call("submit_security_answers")) << driver->error().toStdString();
  EXPECT_FALSE(driver->visible("reactivate_account_mobile_mc"));
  EXPECT_TRUE(driver->visible("login_mobile_mc"));

  // The old password works again, so unlocking did not replace it.
  ASSERT_TRUE(sign_in(*driver, email, kPassword));
  EXPECT_TRUE(driver->visible("dashboard_mobile_mc")) << "unlocked";
}

TEST_F(AccountRoadsTest, AnExpiredPasswordIsChangedInTheResetPopupAndSignsIn) {
  auto driver = boot_past_agreement();
  ASSERT_TRUE(driver);
  const QString email = QStringLiteral("expired.e2e@example.com");
  account_with_answers(*driver, email);
  {
    // The password was set more than a year ago.
    auto data = service->open_data();
    // The age is written straight into the service's storage. The hash is passed back unchanged,
    // so kPassword still matches and only its date moves: 400 * 86400 is 34,560,000 seconds, or
    // 400 days.
    data->transaction([&](service::UnitOfWork &uow) {
      const auto account = uow.accounts().find_by_email(email.toStdString());
      ASSERT_TRUE(account);
      uow.accounts().set_password_hash(account->id, account->password_hash,
                                       account->password_changed_at - 400 * 86400);
    });
  }

  ASSERT_TRUE(sign_in(*driver, email, kPassword));
  ASSERT_TRUE(driver->visible("reset_password_mobile_mc"));
  const QString fresh = QStringLiteral("Fresh-start8#q");
  // The first round offers the expired password again and must be refused; the second offers a new
  // one in the same popup.
  for (const QString &password : {kPassword, fresh}) {
    for (const char *field : {"reset_password_mobile_mc/password_txt",
                              "reset_password_mobile_mc/retype_password_txt"}) {
      // Emptied first, so that the second round does not add to what the first one typed.
      driver->control(QString::fromLatin1(field)).set_text({});
      ASSERT_TRUE(driver->type(QString::fromLatin1(field), password));
    }
    ASSERT_TRUE(driver->tap("reset_password_mobile_mc/save_mc")) << driver->error().toStdString();
    ASSERT_TRUE(driver->wait_for_call("update_password")) << driver->error().toStdString();
    if (password == kPassword) {
      EXPECT_TRUE(driver->visible("reset_password_mobile_mc/expired_password_error_mc"))
          << "the expired password may not come back";
    }
  }
  // Judges the second round, which has no check inside the loop.
  EXPECT_FALSE(driver->visible("reset_password_mobile_mc"));
  EXPECT_TRUE(driver->visible("dashboard_mobile_mc")) << "signed in with the new password";

  driver->controller<cvn_authentication>()->logout();
  // The replaced password must fail with a message of its own that points to the recent change.
  ASSERT_TRUE(sign_in(*driver, email, kPassword));
  EXPECT_EQ(driver->text("login_mobile_mc/login_error_mc/error_txt"),
            "login failed, your password was changed less than a day ago");
  ASSERT_TRUE(sign_in(*driver, email, fresh));
  EXPECT_TRUE(driver->visible("dashboard_mobile_mc"));
}

// Another install, which never signed in as this driver, cannot act for the driver's
// user_id: the service answers exactly as for an id that does not exist.
TEST_F(AccountRoadsTest, AnotherDeviceCannotActForTheUsersId) {
  // Declared outside the block because the id is needed after the owner's driver is gone.
  net::RemoteId id;
  {
    auto owner = boot_past_agreement();
    ASSERT_TRUE(owner);
    ASSERT_TRUE(register_account(*owner, QStringLiteral("Owner Driver"),
                                 QStringLiteral("owner.e2e@example.com")));
    id = user_id(*owner);
    // With a null id the refusal below would prove nothing about ownership.
    ASSERT_FALSE(id.is_null());
  }
  auto other = boot_past_agreement(); // a fresh store: another device id
  ASSERT_TRUE(other);
  const int mailed = service->mail_to(QStringLiteral("owner.e2e@example.com")).size();
  // Called on the gateway directly, since this install has no signed-in user whose id a screen
  // could send.
  other->context().gateway().send_verification_email(id);
  ASSERT_TRUE(other->wait_for_call("send_verification_email")) << other->error().toStdString();
  EXPECT_EQ(other->last_call("send_verification_email")->outcome, Outcome::Fault);
  EXPECT_EQ(other->last_call("send_verification_email")->detail, "not_signed_in");
  // A refusal must also leave the owner's mailbox as it was.
  EXPECT_EQ(service->mail_to(QStringLiteral("owner.e2e@example.com")).size(), mailed);
  EXPECT_FALSE(other->visible("loading_mc"));
}

} // namespace
} // namespace cvn::testing
