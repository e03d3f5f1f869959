// The two roads back from a refused login against the fake gateway: a new password in
// the reset-password popup, and the locked account's code and security answers.
#include "account/cvn_authentication.h"
#include "app/driver/test_driver.h"
#include "net/client/fake/fake_remoting.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_context.h"
#include "tests/driver/offline_settings.h"

#include <gtest/gtest.h>

namespace cvn {
namespace {

using net::FakeRemoting;
using Answer = FakeRemoting::Answer;

// The two passwords differ, so an assertion on a sent argument or a kept field shows which one was
// used. Both must pass the popup's own checks wherever a test expects the request to go out; the
// new one has 14 characters.
constexpr const char *kOldPassword = "Haul-road7!";
constexpr const char *kNewPassword = "Fresh-start8#q";

// Each test boots its own driver and enters through refused_login, whose reply decides the road:
// an expired password opens the reset popup, a locked record the locked-account panel. The static
// builders make the reply records and touch no driver state.
class AccountRoadsScreenTest : public ::testing::Test {
protected:
  // A failed assertion here ends SetUp, and gtest then skips the test body, so no test runs with a
  // null driver or a null fake.
  void SetUp() override {
    driver = testing::boot_offline(TestDriver::kPhonePortrait, nullptr, testing::Gateway::fake);
    ASSERT_TRUE(driver);
    fake = driver->fake_remoting();
  }
  // Signs in with the old password and answers the login with `reply`.
  void refused_login(amf::Object reply) {
    // The reply is set before the tap, so the login finds it waiting, and settle lets it take
    // effect. A failed assertion leaves only this helper, not the calling test, so callers check
    // the resulting screen themselves.
    fake->answer(QStringLiteral("login"), Answer::result(amf::Value(std::move(reply))));
    ASSERT_TRUE(driver->type("login_mobile_mc/username_txt", "driver@example.com")) << error();
    ASSERT_TRUE(driver->type("login_mobile_mc/password_txt", kOldPassword)) << error();
    ASSERT_TRUE(driver->tap("login_mobile_mc/signin_button_mc")) << error();
    driver->settle();
  }
  // A refusal is a successful remoting result whose record has an "error" member, not a failed
  // call, which is why callers wrap it in Answer::result.
  static amf::Object refusal(const char *error) {
    amf::Object o;
    o.set("error", amf::Value(error));
    return o;
  }
  static amf::Object signed_in_record() {
    amf::Object o;
    o.set("user_id", amf::integer(812));
    o.set("email_verified", amf::Value("1"));
    o.set("security_questions_setup", amf::Value("1"));
    return o;
  }
  // The locked refusal's record: the user id and the first two questions, one id a text.
  static amf::Object locked_refusal() {
    amf::Object o = refusal("account_locked");
    o.set("locked", amf::Value(true));
    // The id is taken as a Value so that each question keeps the kind it is given: integer 3 for
    // the first, text "1" for the second. The locked-account test expects those same kinds back.
    auto question = [](amf::Value id, const char *text) {
      amf::Object q;
      q.set("question_id", std::move(id));
      q.set("question", amf::Value(text));
      return amf::Value(std::move(q));
    };
    amf::Array questions;
    questions.dense = {question(amf::integer(3), "What was your first truck?"),
                       question(amf::Value("1"), "What was your first dog's name?")};
    amf::Object user;
    user.set("user_id", amf::integer(812));
    user.set("security_questions", amf::Value(std::move(questions)));
    o.set("user", amf::Value(std::move(user)));
    return o;
  }
  void type_new_password(const char *password, const char *again) {
    ASSERT_TRUE(driver->type("reset_password_mobile_mc/password_txt", password)) << error();
    ASSERT_TRUE(driver->type("reset_password_mobile_mc/retype_password_txt", again)) << error();
  }
  // Sets the control's text directly instead of typing, so a later type starts from an empty
  // field.
  void clear(const char *path) { driver->control(QString::fromLatin1(path)).set_text({}); }
  std::string error() const { return driver->error().toStdString(); }
  bool visible(const char *path) const { return driver->visible(QString::fromLatin1(path)); }
  QString text(const char *path) const { return driver->text(QString::fromLatin1(path)); }

  std::unique_ptr<TestDriver> driver;
  FakeRemoting *fake = nullptr;
};

TEST_F(AccountRoadsScreenTest, ANewPasswordIsCheckedThenSentWithTheLoginFields) {
  refused_login(refusal("password_expired"));
  ASSERT_TRUE(visible("reset_password_mobile_mc"));

  // Each row breaks one rule and expects one note. The first password is long enough but its copy
  // is a character short; the second matches its copy but has nine characters. Running them in
  // this order also proves that the retype note goes away once the copies agree.
  const struct {
    const char *password, *again;
    bool rules_note, retype_note;
  } refused[] = {
      {"Fresh-st8#", "Fresh-st8", false, true}, // ten characters, one missing in the copy
      {"Fresh-st8", "Fresh-st8", true, false},  // nine characters
  };
  for (const auto &r : refused) {
    SCOPED_TRACE(r.password);
    clear("reset_password_mobile_mc/password_txt");
    clear("reset_password_mobile_mc/retype_password_txt");
    type_new_password(r.password, r.again);
    ASSERT_TRUE(driver->tap("reset_password_mobile_mc/save_mc")) << error();
    EXPECT_EQ(visible("reset_password_mobile_mc/password_error_mc"), r.rules_note);
    EXPECT_EQ(visible("reset_password_mobile_mc/retype_password_error_mc"), r.retype_note);
    // Both refusals are decided in the popup, so nothing may reach the gateway.
    EXPECT_EQ(fake->count("update_password"), 0u);
  }

  // The password of the first row again, now with a full copy: ten characters is accepted where
  // nine was not, and both notes must be gone.
  clear("reset_password_mobile_mc/password_txt");
  clear("reset_password_mobile_mc/retype_password_txt");
  type_new_password("Fresh-st8#", "Fresh-st8#");
  ASSERT_TRUE(driver->tap("reset_password_mobile_mc/save_mc")) << error();
  EXPECT_FALSE(visible("reset_password_mobile_mc/password_error_mc"));
  EXPECT_FALSE(visible("reset_password_mobile_mc/retype_password_error_mc"));
  // No reply has been set for update_password, so the request stays open and the loading sign
  // checked at the end is still up. Setting one and settling would take that sign away.
  ASSERT_EQ(fake->count("update_password"), 1u);
  const auto args = fake->last("update_password")->own_arguments();
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[0], amf::Value("driver@example.com"));
  EXPECT_EQ(args[1], amf::Value(kOldPassword)) << "the old password still in the login field";
  EXPECT_EQ(args[2], amf::Value("Fresh-st8#"));
  EXPECT_TRUE(visible("loading_mc"));
}

TEST_F(AccountRoadsScreenTest, TheServicesRefusalsShowTheirNotesAndASuccessSignsIn) {
  refused_login(refusal("password_expired"));
  type_new_password(kNewPassword, kNewPassword);
  // The order matters as well as the rows: the expired note must give way to the invalid one, and
  // the unknown error at the end must clear that without raising another.
  const struct {
    const char *error;
    bool expired_note, invalid_note;
  } refusals[] = {
      {"password_expired", true, false},
      {"invalid_login", false, true},
      {"invalid_password", false, true},
      {"something_else", false, false},
  };
  for (const auto &r : refusals) {
    SCOPED_TRACE(r.error);
    // The password is typed once, before the loop. Each later save therefore works only if the
    // refusal before it left both fields filled.
    fake->answer(QStringLiteral("update_password"), Answer::result(amf::Value(refusal(r.error))));
    ASSERT_TRUE(driver->tap("reset_password_mobile_mc/save_mc")) << error();
    driver->settle();
    EXPECT_FALSE(visible("loading_mc"));
    EXPECT_EQ(visible("reset_password_mobile_mc/expired_password_error_mc"), r.expired_note);
    EXPECT_EQ(visible("reset_password_mobile_mc/invalid_password_error_mc"), r.invalid_note);
    EXPECT_TRUE(visible("reset_password_mobile_mc")) << "the popup stays, filled";
    EXPECT_EQ(text("reset_password_mobile_mc/password_txt"), kNewPassword);
  }

  fake->answer(QStringLiteral("update_password"), Answer::result(amf::Value(signed_in_record())));
  ASSERT_TRUE(driver->tap("reset_password_mobile_mc/save_mc")) << error();
  driver->settle();
  EXPECT_FALSE(visible("reset_password_mobile_mc"));
  EXPECT_TRUE(visible("dashboard_mobile_mc")) << "the reply is a login reply";
  // The paths mix the portrait layout with the other one, so emptying only the layout on screen
  // would fail here.
  for (const char *field :
       {"reset_password_mobile_mc/password_txt", "reset_password_mc/retype_password_txt",
        "login_mobile_mc/password_txt"})
    EXPECT_EQ(text(field), "") << field;
  EXPECT_FALSE(visible("reset_password_mobile_mc/invalid_password_error_mc"));
  // The login field is already empty at this point, so the controller must hold its own copy, and
  // it must be the new password rather than the one first signed in with.
  EXPECT_EQ(driver->controller<cvn_authentication>()->login_password, kNewPassword)
      << "the image transfers of this session sign with the new password";
}

TEST_F(AccountRoadsScreenTest, CancelEmptiesThePopupAndKeepsTheLoginFields) {
  refused_login(refusal("password_expired"));
  type_new_password("short", "other");
  // This save is meant to be refused: "short" has five characters and its copy differs. It gives
  // the cancel below something to clear; without it the checks for hidden notes would prove
  // little.
  ASSERT_TRUE(driver->tap("reset_password_mobile_mc/save_mc")) << error();
  ASSERT_TRUE(driver->tap("reset_password_mobile_mc/cancel_mc")) << error();
  EXPECT_FALSE(visible("reset_password_mobile_mc"));
  // Typed in the portrait layout but read from the other one, since cancel must empty both.
  EXPECT_EQ(text("reset_password_mc/password_txt"), "");
  EXPECT_FALSE(visible("reset_password_mobile_mc/password_error_mc"));
  EXPECT_FALSE(visible("reset_password_mobile_mc/retype_password_error_mc"));
  EXPECT_TRUE(visible("login_mobile_mc"));
  EXPECT_EQ(text("login_mobile_mc/password_txt"), kOldPassword);
}

TEST_F(AccountRoadsScreenTest, ALockedAccountAsksForACodeThenTheFirstTwoQuestions) {
  refused_login(locked_refusal());
  ASSERT_TRUE(visible("login_locked_mobile_mc"));
  ASSERT_TRUE(driver->tap("login_locked_mobile_mc/reactivate_mc")) << error();
  // This request is left unanswered for now, so the checks that follow show that the code panel
  // opens without waiting for the reply.
  ASSERT_EQ(fake->count("send_verification_email"), 1u);
  EXPECT_EQ(fake->last("send_verification_email")->own_arguments().at(0), amf::integer(812));
  EXPECT_TRUE(visible("verify_email_panel_mobile_mc"));
  EXPECT_FALSE(visible("login_locked_mobile_mc"));
  // The questions are already filled in on both layouts while the code is still being asked for.
  for (const char *layout : {"reactivate_account_mc", "reactivate_account_mobile_mc"}) {
    EXPECT_EQ(driver->text(QString::fromLatin1(layout) + "/question1_txt"),
              "What was your first truck?");
    EXPECT_EQ(driver->text(QString::fromLatin1(layout) + "/question2_txt"),
              "What was your first dog's name?");
  }
  // Answers the request already under way, picked as the last one sent. That index is right only
  // while nothing else is sent after the verification email; a call added in between would get
  // this reply instead.
  fake->reply_to(fake->sent().size() - 1, Answer::result(amf::Value(true)));
  driver->settle();
  EXPECT_TRUE(visible("verify_email_panel_mobile_mc/verification_resent_mc"));

  // Both flags are "1", as in the signed-in record, yet on this road the accepted code must lead
  // to the security questions and not to the dashboard.
  amf::Object accepted;
  accepted.set("email_verified", amf::Value("1"));
  accepted.set("security_questions_setup", amf::Value("1"));
  fake->answer(QStringLiteral("submit_email_verification"),
               Answer::result(amf::Value(std::move(accepted))));
  ASSERT_TRUE(driver->type("verify_email_panel_mobile_mc/verification_code_txt", "482913"));
  ASSERT_TRUE(driver->tap("verify_email_panel_mobile_mc/verify_mc")) << error();
  driver->settle();
  ASSERT_TRUE(visible("reactivate_account_mobile_mc"));

  // Only the first answer is given, so the submit is stopped on the screen: the note stands beside
  // the second answer alone and nothing is sent.
  ASSERT_TRUE(driver->type("reactivate_account_mobile_mc/answer1_txt", "Blue Truck"));
  ASSERT_TRUE(driver->tap("reactivate_account_mobile_mc/submit_mc")) << error();
  EXPECT_FALSE(visible("reactivate_account_mobile_mc/answer1_error_mc"));
  EXPECT_TRUE(visible("reactivate_account_mobile_mc/answer2_error_mc"));
  EXPECT_EQ(fake->count("submit_security_answers"), 0u);

  ASSERT_TRUE(driver->type("reactivate_account_mobile_mc/answer2_txt", "Fido"));
  fake->answer(QStringLiteral("submit_security_answers"),
               Answer::result(amf::Value(refusal("invalid_security_answers"))));
  ASSERT_TRUE(driver->tap("reactivate_account_mobile_mc/submit_mc")) << error();
  driver->settle();
  const auto args = fake->last("submit_security_answers")->own_arguments();
  // The order is the user id, both question ids, then both answers, not id and answer in pairs.
  // The answers go as typed, capitals included, and the first is still there from the submit that
  // was stopped.
  const std::vector<amf::Value> expected = {amf::integer(812), amf::integer(3), amf::Value("1"),
                                            amf::Value("Blue Truck"), amf::Value("Fido")};
  EXPECT_EQ(args, expected) << "the ids go back as the record gave them";
  EXPECT_TRUE(visible("reactivate_account_mobile_mc/error_mc"));
  EXPECT_TRUE(visible("reactivate_account_mobile_mc"));
  EXPECT_EQ(text("reactivate_account_mobile_mc/answer2_txt"), "Fido") << "answers kept";
  EXPECT_FALSE(visible("loading_mc"));

  // Submitted again without retyping, which relies on the refusal having kept both answers. The
  // plain true holds no user record, and the road ends at the login screen.
  fake->answer(QStringLiteral("submit_security_answers"), Answer::result(amf::Value(true)));
  ASSERT_TRUE(driver->tap("reactivate_account_mobile_mc/submit_mc")) << error();
  driver->settle();
  EXPECT_FALSE(visible("reactivate_account_mobile_mc"));
  EXPECT_TRUE(visible("login_mobile_mc")) << "back to sign in again";
  for (const char *field :
       {"reactivate_account_mc/question1_txt", "reactivate_account_mobile_mc/answer1_txt",
        "reactivate_account_mc/answer2_txt"})
    EXPECT_EQ(text(field), "") << field;
}

TEST_F(AccountRoadsScreenTest, CancellingTheQuestionsEmptiesThem) {
  refused_login(locked_refusal());
  ASSERT_TRUE(driver->tap("login_locked_mobile_mc/reactivate_mc")) << error();
  // Opens the questions directly, skipping the code step. The reactivate tap before it is still
  // needed to get here the way a user does, with the locked record's questions at hand.
  driver->context().screens().show_reactivate_account();
  ASSERT_TRUE(driver->type("reactivate_account_mobile_mc/answer1_txt", "Blue Truck"));
  ASSERT_TRUE(driver->tap("reactivate_account_mobile_mc/cancel_mc")) << error();
  EXPECT_FALSE(visible("reactivate_account_mobile_mc"));
  // One check per layout: the answer typed in portrait must be gone from the other layout, and the
  // question text from the portrait one.
  EXPECT_EQ(text("reactivate_account_mc/answer1_txt"), "");
  EXPECT_EQ(text("reactivate_account_mobile_mc/question1_txt"), "");
}

} // namespace
} // namespace cvn
