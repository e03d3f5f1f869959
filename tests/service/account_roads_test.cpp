// The two roads back from a refused login, on both engines: an expired password changed
// with update_password, and a locked account reopened with an e-mailed code and two
// security answers, from the refused device only.
#include "accounts_fixture.h"

namespace cvn::service::account_tests {
namespace {

// Walks an account through the gateway into a refusal and back out, using the fixture's manual
// clock to reach expiry and time limits without waiting. The helpers in the class below wrap
// single operations, and the tests chain them: set up answers, provoke the refusal, then try the
// steps back in right and wrong order. Sessions and open roads belong to a device, so the device
// argument decides what a call may do. Checks depend on order, because the helper that asks
// whether a session is live ends that session.
constexpr const char *kNewPassword = "Fresh-start8#q";
constexpr const char *kWrongPassword = "Wrong-pass9!";

class AccountRoadsTest : public AccountsTest {
protected:
  amf::Value login(const std::string &email, const std::string &password,
                   const std::string &device = fixture::kTestDevice) {
    return result("login", {amf::Value(email), amf::Value(password)}, device);
  }
  amf::Value update(const std::string &email, const std::string &password,
                    const std::string &new_password) {
    return result("update_password",
                  {amf::Value(email), amf::Value(password), amf::Value(new_password)});
  }
  // Registers an account with its three answers (questions 3, 1 and 2, in that order).
  amf::Value account_with_answers(const std::string &email) {
    const amf::Value id = register_user(email);
    EXPECT_EQ(result("save_security_answers",
                     {id, amf::integer(3), amf::Value("Blue Truck"), amf::integer(1),
                      amf::Value("Fido"), amf::integer(2), amf::Value("Main St")}),
              amf::Value(true));
    // Registration leaves the device signed in. Ending that session here means that a later
    // success on a user_id operation must come from the login or the open road under test.
    EXPECT_EQ(result("logout", {id}), amf::Value(true));
    return id;
  }
  // Sends kMaxFailedLogins (3) wrong passwords in a row and checks just the last reply, so it also
  // works on an account that is locked already. The device used here becomes the refused device,
  // the one that may walk the road back.
  amf::Value lock(const std::string &email, const std::string &device = fixture::kTestDevice) {
    amf::Value last;
    for (int i = 0; i < kMaxFailedLogins; ++i)
      last = login(email, kWrongPassword, device);
    EXPECT_EQ(text_member(last, "error"), "account_locked");
    return last;
  }
  // Sends both question ids first and then both answers, unlike save_security_answers, which
  // alternates them. The whole message is returned because a refusal can come as a fault
  // (not_signed_in) or as an error inside a normal result.
  amf::Message answer(const amf::Value &id, int q1, const char *a1, int q2, const char *a2,
                      const std::string &device = fixture::kTestDevice) {
    return send("submit_security_answers",
                {id, amf::integer(q1), amf::integer(q2), amf::Value(a1), amf::Value(a2)}, device);
  }
  // Uses logout as the probe: it faults without a live session and otherwise succeeds, which ends
  // the session. A second call in a row therefore returns false until the next login.
  bool signed_in(const amf::Value &id, const std::string &device = fixture::kTestDevice) {
    return fault_code(send("logout", {id}, device)).empty();
  }
};
INSTANTIATE_TEST_SUITE_P(Engines, AccountRoadsTest, fixture::kEngines, fixture::engine_name);

TEST_P(AccountRoadsTest, AnExpiredPasswordIsRefusedWithOnlyWhatTheRoadBackNeeds) {
  const amf::Value id = account_with_answers("old@example.com");
  // One minute short of the limit: 90 * 86400 - 60 = 7,775,940 seconds after registration.
  time_->advance(kMaxPasswordAgeDays * kDay - 60);
  EXPECT_EQ(text_member(login("old@example.com", kPassword), "error"), "") << "not yet";
  // Also closes the session that the good login just opened. It would still be live a minute later
  // and would spoil the check that the expired login opens none.
  ASSERT_TRUE(signed_in(id));
  // The age is now exactly 90 days, so this pins the limit itself as expired.
  time_->advance(60);

  const amf::Value refused = login("old@example.com", kPassword);
  EXPECT_EQ(text_member(refused, "error"), "password_expired");
  const amf::Value *user = refused.member("user");
  ASSERT_TRUE(user && user->get<amf::Object>());
  EXPECT_EQ(*user->member("user_id"), id);
  const auto *asked = user->member("security_questions")->get<amf::Array>();
  ASSERT_TRUE(asked);
  // Three answers were saved, but the refusal asks for two of them.
  EXPECT_EQ(asked->dense.size(), 2u);
  for (const char *personal : {"user_email", "full_name", "email_verified", "answers"})
    EXPECT_EQ(user->member(personal), nullptr) << personal;
  EXPECT_FALSE(signed_in(id)) << "an expired password opens no session";
  // A wrong password still gets the plain refusal, never the expired one.
  EXPECT_EQ(text_member(login("old@example.com", kWrongPassword), "error"), "invalid_login");
}

TEST_P(AccountRoadsTest, UpdatePasswordRefusesWhatItMustAndSignsInWithTheNewOne) {
  const amf::Value id = account_with_answers("change@example.com");
  // Opens a session on a second device, so that there is one for the successful change to end.
  login("change@example.com", kPassword, kOtherDevice);
  // In order: a wrong current password, an unknown address with the same error, a new password
  // that breaks the password rules, and a new password equal to the current one, which is answered
  // with password_expired. The first row is the one wrong password for this account, below the
  // three that lock it.
  const struct {
    const char *email, *password, *new_password, *error;
  } refused[] = {
      {"change@example.com", kWrongPassword, kNewPassword, "invalid_login"},
      {"nobody@example.com", kPassword, kNewPassword, "invalid_login"},
      {"change@example.com", kPassword, "short1!A", "invalid_password"},
      {"change@example.com", kPassword, kPassword, "password_expired"},
  };
  for (const auto &r : refused) {
    const amf::Value reply = update(r.email, r.password, r.new_password);
    EXPECT_EQ(text_member(reply, "error"), r.error) << r.email << " " << r.new_password;
    EXPECT_EQ(reply.member("user_id"), nullptr);
  }
  EXPECT_FALSE(signed_in(id));

  // The different case shows that the address is matched without regard to it, while the reply
  // below carries the registered spelling.
  const amf::Value changed = update("CHANGE@example.com", kPassword, kNewPassword);
  EXPECT_EQ(text_member(changed, "error"), "");
  EXPECT_EQ(*changed.member("user_id"), id) << "the reply is a login reply";
  EXPECT_EQ(text_member(changed, "user_email"), "change@example.com");
  EXPECT_TRUE(signed_in(id));
  // The clock has not moved since that device logged in, so idling cannot explain the missing
  // session.
  EXPECT_FALSE(signed_in(id, kOtherDevice)) << "a new password ends the other sessions";

  // The previous password may not come back either.
  EXPECT_EQ(text_member(update("change@example.com", kNewPassword, kPassword), "error"),
            "password_expired");
  // The refused change back has left the new password in force.
  EXPECT_EQ(text_member(login("change@example.com", kNewPassword), "error"), "");
}

// The old password after a recent change is told when it changed; later, or any other
// wrong password, gets the plain refusal.
TEST_P(AccountRoadsTest, TheOldPasswordIsToldWhenItChangedForThirtyDays) {
  register_user("told@example.com");
  ASSERT_EQ(text_member(update("told@example.com", kPassword, kNewPassword), "error"), "");
  // Here after counts seconds from the password change, not from the previous case, and must not
  // decrease because the loop moves the clock by the difference.
  const struct {
    UnixSeconds after;
    const char *typed;
    const char *days; // nullptr: no days_expired
  } cases[] = {
      {60, kPassword, "less than a day"}, {kDay, kPassword, "1 day"},
      {12 * kDay, kPassword, "12 days"},  {12 * kDay, kWrongPassword, nullptr},
      {31 * kDay, kPassword, nullptr},
  };
  UnixSeconds waited = 0;
  for (const auto &c : cases) {
    // The steps are 60, 86,340, 950,400, 0 and 1,641,600 seconds. The zero step tries a wrong
    // password at the same 12 days at which the old one is recognised.
    time_->advance(c.after - waited);
    waited = c.after;
    const amf::Value reply = login("told@example.com", c.typed);
    // The error is the same in each case; days_expired is the one thing that sets the old password
    // apart.
    EXPECT_EQ(text_member(reply, "error"), "invalid_login");
    const amf::Value *days = reply.member("days_expired");
    if (c.days)
      EXPECT_EQ(text_member(reply, "days_expired"), c.days) << c.after;
    else
      EXPECT_EQ(days, nullptr) << c.after;
    // The cases make five failed logins in all, and three in a row would lock the account. At 31
    // days the new password is still well within its 90.
    EXPECT_EQ(text_member(login("told@example.com", kNewPassword), "error"), "")
        << "a good login in between keeps the account unlocked";
  }
}

TEST_P(AccountRoadsTest, ALockedAccountReopensWithACodeAndTwoAnswersFromTheRefusedDevice) {
  const amf::Value id = account_with_answers("road@example.com");
  lock("road@example.com");

  // No other device may walk the road, and the questions come only after the code.
  EXPECT_EQ(fault_code(send("send_verification_email", {id}, kOtherDevice)), "not_signed_in");
  EXPECT_EQ(fault_code(answer(id, 3, "Blue Truck", 1, "Fido", kOtherDevice)), "not_signed_in");
  // From the refused device the call gets past the device check, so it is turned down by an error
  // in the result and not by a fault.
  EXPECT_EQ(text_member(answer(id, 3, "Blue Truck", 1, "Fido").body, "error"),
            "verification_required");
  EXPECT_EQ(fault_code(send("save_security_answers",
                            {id, amf::integer(1), amf::Value("a"), amf::integer(2), amf::Value("b"),
                             amf::integer(4), amf::Value("c")})),
            "not_signed_in")
      << "the road opens only its own steps";

  EXPECT_EQ(result("send_verification_email", {id}), amf::Value(true));
  const std::string code = last_code_to("road@example.com");
  // last_code_to returns an empty string when no message matches, so this stops the test before an
  // empty code is submitted.
  ASSERT_EQ(code.size(), 6u);
  const amf::Value verified = result("submit_email_verification", {id, amf::Value(code)});
  EXPECT_EQ(text_member(verified, "security_questions_setup"), "1");

  // The first row has one wrong answer. The second has both answers right for their questions but
  // names question 1 before 3, against the order asked, and is refused too. Two failures leave one
  // of the three tries for the right answers below.
  const struct {
    int q1;
    const char *a1;
    int q2;
    const char *a2;
  } wrong[] = {{3, "Blue Truck", 1, "Rex"}, {1, "Fido", 3, "Blue Truck"}};
  for (const auto &w : wrong)
    EXPECT_EQ(text_member(answer(id, w.q1, w.a1, w.q2, w.a2).body, "error"),
              "invalid_security_answers");
  // The right password does not open the account yet. This refused login also leaves the road
  // where it was, since the answers below are accepted without a new code.
  EXPECT_EQ(text_member(login("road@example.com", kPassword), "error"), "account_locked");

  // Padding and letter case differ from the saved answers and do not matter.
  EXPECT_EQ(answer(id, 3, "  blue truck ", 1, "FIDO").body, amf::Value(true));
  EXPECT_EQ(text_member(login("road@example.com", kPassword), "error"), "");
  // Signed in now, but the road is closed.
  const amf::Message again = answer(id, 3, "Blue Truck", 1, "Fido");
  // The live session lets the call through without a fault, so the refusal has to come from the
  // closed road itself.
  EXPECT_EQ(fault_code(again), "");
  EXPECT_EQ(text_member(again.body, "error"), "verification_required");
}

TEST_P(AccountRoadsTest, TheRoadTakesThreeWrongAnswersAndCloses) {
  const amf::Value id = account_with_answers("tries@example.com");
  lock("tries@example.com");
  // The code must be sent and submitted first, or the answers below would get
  // verification_required and not count as wrong tries.
  result("send_verification_email", {id});
  result("submit_email_verification", {id, amf::Value(last_code_to("tries@example.com"))});
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(text_member(answer(id, 3, "x", 1, "y").body, "error"), "invalid_security_answers");
  EXPECT_EQ(text_member(answer(id, 3, "Blue Truck", 1, "Fido").body, "error"),
            "invalid_security_answers")
      << "the right answers after the last try";

  // A new locked login opens the road from the start: a new code first.
  lock("tries@example.com");
  // The earlier code does not carry over to the new road, even though the account stayed locked
  // throughout.
  EXPECT_EQ(text_member(answer(id, 3, "Blue Truck", 1, "Fido").body, "error"),
            "verification_required");
}

TEST_P(AccountRoadsTest, TheRoadClosesAfterHalfAnHour) {
  const amf::Value id = account_with_answers("late@example.com");
  lock("late@example.com");
  // 29 minutes after the lock the road is still open, and a code can be sent.
  time_->advance(29 * 60);
  EXPECT_EQ(result("send_verification_email", {id}), amf::Value(true));
  // Exactly 30 minutes after the lock. The code is one minute old and good for fifteen, so the
  // fault comes from the road's own limit. Sending the code did not extend it, unlike a session,
  // which each call renews.
  time_->advance(60);
  EXPECT_EQ(fault_code(send("submit_email_verification",
                            {id, amf::Value(last_code_to("late@example.com"))})),
            "not_signed_in");
}

} // namespace
} // namespace cvn::service::account_tests
