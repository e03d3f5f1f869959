// Account operations through the gateway, on both engines: registration, the e-mailed
// code, login, logout and the sessions every user_id operation needs.
#include "accounts_fixture.h"

namespace cvn::service::account_tests {
namespace {

// Sends encoded calls through a gateway and checks the replies together with what they leave
// behind: database rows, files in the Maildir and log lines. Most tests register an account, which
// also signs the device in and mails a code, then pass the returned user_id to further operations.
// Limits on time are tested by moving the fixture's clock to the last second that works and then
// to the first that does not. Two tests build a second gateway over the same storage, and two
// plain tests need no database.
INSTANTIATE_TEST_SUITE_P(Engines, AccountsTest, fixture::kEngines, fixture::engine_name);

TEST_P(AccountsTest, RegisterMailsACodeThatVerifiesTheAddressOnceThenLoginWorks) {
  amf::Value reply = result("register", {amf::Value("Dana Driver"), amf::Value("dana@example.com"),
                                         amf::Value(std::string(kPassword))});
  const amf::Value *id = reply.member("user_id");
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(text_member(reply, "user_email"), "dana@example.com");
  EXPECT_EQ(text_member(reply, "full_name"), "Dana Driver");
  EXPECT_EQ(text_member(reply, "email_verified"), "0");
  EXPECT_EQ(text_member(reply, "security_questions_setup"), "0");
  EXPECT_EQ(reply.member("error"), nullptr);
  // The reply is built from the account, so this guards against the stored hash going out with it.
  EXPECT_EQ(reply.member("password_hash"), nullptr);

  // The row is written to the Maildir right after the commit and marked.
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM outbox_email WHERE sent_at IS NULL"), "0");
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM outbox_email"), "1");
  const auto files = mail_files();
  // The checks below index files[0], so the test must stop here if nothing was delivered.
  ASSERT_EQ(files.size(), 1u);
  // A Maildir message is written in tmp and then moved to new, so a file left in tmp would be an
  // unfinished delivery.
  EXPECT_TRUE(fs::is_empty(mail_dir() / "tmp"));
  EXPECT_TRUE(files[0].starts_with("Date: ")) << files[0];
  EXPECT_NE(files[0].find("\r\nTo: dana@example.com\r\n"), std::string::npos);
  EXPECT_NE(files[0].find("\r\n\r\n"), std::string::npos);
  const std::string code = last_code_to("dana@example.com");
  ASSERT_EQ(code.size(), 6u);
  const auto lines = log_lines();
  // One delivery gives one log line, which names the recipient.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("to dana@example.com"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find(code), std::string::npos) << "the log holds the code";

  amf::Value verified = result("submit_email_verification", {*id, amf::Value(code)});
  EXPECT_EQ(text_member(verified, "error"), "");
  EXPECT_EQ(text_member(verified, "security_questions_setup"), "0");
  EXPECT_EQ(text_member(result("submit_email_verification", {*id, amf::Value(code)}), "error"),
            "invalid_code")
      << "a code is used once";

  // Addresses match without regard to case; the record keeps the registered spelling.
  amf::Value login = result("login", {amf::Value("Dana@Example.COM"), amf::Value(kPassword)});
  EXPECT_EQ(text_member(login, "error"), "");
  ASSERT_NE(login.member("user_id"), nullptr);
  EXPECT_EQ(*login.member("user_id"), *id);
  EXPECT_EQ(text_member(login, "user_email"), "dana@example.com");
  // It was "0" in the registration reply; the submitted code changed it.
  EXPECT_EQ(text_member(login, "email_verified"), "1");
}

TEST_P(AccountsTest, RegisterRefusesBadInputAndATakenAddressWritingNothing) {
  // The one account that may exist at the end. It supplies the taken address for the last case and
  // the single row and message counted after the loop.
  register_user("taken@example.com");
  struct Case {
    const char *email;
    const char *password;
    const char *error;
  };
  // Each row has one thing wrong. The address with a line break would otherwise add a header to
  // the mail. "short1!A" has a capital, a digit and a special character but just eight characters,
  // while the two after it are twelve long and lack one kind. The last row differs from the
  // registered address in case alone and still counts as taken.
  const Case cases[] = {
      {"not-an-address", kPassword, "invalid_email"},
      {"a@b.c", kPassword, "invalid_email"},
      {" pad@example.com", kPassword, "invalid_email"},
      {"two@@example.com", kPassword, "invalid_email"},
      {"x@example.com\r\nBcc: y@example.com", kPassword, "invalid_email"},
      {"ok@example.com", "short1!A", "invalid_password"},
      {"ok@example.com", "nocapital1!x", "invalid_password"},
      {"ok@example.com", "NoSpecial123", "invalid_password"},
      {"TAKEN@example.com", kPassword, "duplicate_email"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.email + std::string(" / ") + c.password);
    amf::Value reply = result(
        "register", {amf::Value("N"), amf::Value(c.email), amf::Value(std::string(c.password))});
    EXPECT_EQ(text_member(reply, "error"), c.error);
    EXPECT_EQ(reply.member("user_id"), nullptr);
  }
  // One account, one queued message and one file, all from the registration before the loop, show
  // that the refusals left nothing behind.
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM account"), "1");
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM outbox_email"), "1");
  EXPECT_EQ(mail_files().size(), 1u);
  // An argument of the wrong type is a fault, whereas text that breaks a rule comes back as a
  // result with an error member.
  EXPECT_EQ(fault_code(send("register", {amf::Value("N"), amf::integer(5), amf::Value("p")})),
            "bad_arguments");
}

TEST_P(AccountsTest, FiveWrongCodesUseTheCodeUpAndAResentCodeWorks) {
  const amf::Value four = register_user("four@example.com");
  const amf::Value five = register_user("five@example.com");
  // Runs the same steps on both accounts, with four wrong tries on one and five on the other, to
  // find the limit from both sides. Both were registered on the same device, which holds a session
  // for each.
  for (const amf::Value *id : {&four, &five}) {
    const std::string right = last_code_to(*id == four ? "four@example.com" : "five@example.com");
    // Picks a code that is sure to be wrong: 000000, or 000001 in the case where 000000 is the
    // right one.
    const std::string wrong = right == "000000" ? "000001" : "000000";
    const int wrong_tries = *id == four ? 4 : 5;
    for (int i = 0; i < wrong_tries; ++i)
      EXPECT_EQ(text_member(result("submit_email_verification", {*id, amf::Value(wrong)}), "error"),
                "invalid_code");
    // After four wrong tries the right code still works; after five even the right one is refused.
    EXPECT_EQ(text_member(result("submit_email_verification", {*id, amf::Value(right)}), "error"),
              *id == four ? "" : "invalid_code")
        << wrong_tries << " wrong tries";
  }
  // Only the code is used up, not the session, so the same device can ask for a new one.
  EXPECT_EQ(result("send_verification_email", {five}), amf::Value(true));
  const std::string fresh = last_code_to("five@example.com");
  EXPECT_EQ(text_member(result("submit_email_verification", {five, amf::Value(fresh)}), "error"),
            "");
  // Two registrations and one resend.
  EXPECT_EQ(mail_files().size(), 3u);
}

// Each code brings fresh tries, so the codes sent to one address are capped too: five an
// hour, the one sent at registration included.
TEST_P(AccountsTest, AtMostFiveCodesAnHourGoToOneAddress) {
  const amf::Value id = register_user("often@example.com");
  // With the code from registration these four make five, which is the whole allowance.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(result("send_verification_email", {id}), amf::Value(true)) << i;
  // The sixth code within the hour is refused with a fault, not with an error in the result.
  EXPECT_EQ(fault_code(send("send_verification_email", {id})), "too_many_codes");
  EXPECT_EQ(mail_files().size(), 5u) << "nothing sent past the cap";
  // Exactly an hour after the five codes, all sent at the same clock time, none of them counts any
  // more.
  time_->advance(3600);
  result("login", {amf::Value("often@example.com"), amf::Value(kPassword)}); // the session idled
  EXPECT_EQ(result("send_verification_email", {id}), amf::Value(true)) << "an hour later";
  EXPECT_EQ(mail_files().size(), 6u);
}

TEST_P(AccountsTest, ACodeExpiresAfterFifteenMinutes) {
  const amf::Value early = register_user("early@example.com");
  // A code works once, so each side of the limit needs an account of its own.
  const amf::Value late = register_user("late@example.com");
  // 899 seconds: the last second at which the code is accepted.
  time_->advance(15 * 60 - 1);
  EXPECT_EQ(text_member(result("submit_email_verification",
                               {early, amf::Value(last_code_to("early@example.com"))}),
                        "error"),
            "");
  // At exactly 900 seconds the code has expired. The session lasts 1,800 idle seconds, so the
  // refusal is about the code and not about the sign-in.
  time_->advance(1);
  EXPECT_EQ(text_member(result("submit_email_verification",
                               {late, amf::Value(last_code_to("late@example.com"))}),
                        "error"),
            "invalid_code");
}

TEST_P(AccountsTest, LoginRefusalLooksTheSameForAnUnknownAddressAndAWrongPassword) {
  register_user("known@example.com");
  // This is the account's first failure. The third in a row would be answered with account_locked
  // and could not match the reply for an unknown address.
  const amf::Message wrong =
      send("login", {amf::Value("known@example.com"), amf::Value("Wrong-pass9!")});
  const amf::Message unknown =
      send("login", {amf::Value("nobody@example.com"), amf::Value("Wrong-pass9!")});
  EXPECT_EQ(wrong.target_uri, "/1/onResult");
  EXPECT_EQ(text_member(wrong.body, "error"), "invalid_login");
  EXPECT_EQ(wrong.body.member("user_id"), nullptr);
  EXPECT_EQ(wrong.target_uri, unknown.target_uri);
  // Compares the whole bodies, so that an extra member in one of them would also show which
  // addresses have an account.
  EXPECT_EQ(wrong.body, unknown.body);
}

TEST_P(AccountsTest, ConsecutiveWrongPasswordsLockTheAccountAndOnlyIt) {
  const amf::Value id = register_user("lock@example.com");
  // The locked reply can name questions only if some were saved. The order 3, 1, 2 is deliberate
  // for the check further down, since it differs from the order by id.
  ASSERT_EQ(result("save_security_answers",
                   {id, amf::integer(3), amf::Value("Blue Truck"), amf::integer(1),
                    amf::Value("Fido"), amf::integer(2), amf::Value("Main St")}),
            amf::Value(true));
  register_user("bystander@example.com");
  auto login = [&](const char *email, const char *password) {
    return result("login", {amf::Value(email), amf::Value(password)});
  };
  auto locked = [](const amf::Value &reply) {
    const amf::Value *v = reply.member("locked");
    return v && *v == amf::Value(true);
  };
  // A good password in between starts the count again.
  for (int i = 0; i < kMaxFailedLogins - 1; ++i)
    EXPECT_FALSE(locked(login("lock@example.com", "Wrong-pass9!")));
  // Two failures, a good login and two more failures: without the reset the first of the later two
  // would be the third failure and lock the account.
  EXPECT_EQ(text_member(login("lock@example.com", kPassword), "error"), "");
  for (int i = 0; i < kMaxFailedLogins - 1; ++i)
    EXPECT_EQ(text_member(login("lock@example.com", "Wrong-pass9!"), "error"), "invalid_login");
  // The third failure in a row, although the fifth in all.
  const amf::Value last = login("lock@example.com", "Wrong-pass9!");
  EXPECT_EQ(text_member(last, "error"), "account_locked");
  EXPECT_TRUE(locked(last));
  // The refusal names what reactivation asks, and nothing personal.
  const amf::Value *user = last.member("user");
  // Stops the test before the members of a missing or differently typed user value are read.
  ASSERT_TRUE(user && user->get<amf::Object>());
  EXPECT_EQ(*user->member("user_id"), id);
  const auto *asked = user->member("security_questions")->get<amf::Array>();
  ASSERT_TRUE(asked);
  ASSERT_EQ(asked->dense.size(), 2u);
  // Questions 3 and 1 are the first two as saved. Sorting by id would give 1 and 2.
  EXPECT_EQ(*asked->dense[0].member("question_id"), amf::integer(3));
  EXPECT_EQ(*asked->dense[1].member("question_id"), amf::integer(1));
  EXPECT_FALSE(text_member(asked->dense[1], "question").empty());
  for (const char *personal : {"user_email", "full_name", "email_verified", "answers"})
    EXPECT_EQ(user->member(personal), nullptr) << personal;
  const amf::Value right = login("lock@example.com", kPassword);
  EXPECT_TRUE(locked(right)) << "the right password opens a locked account";
  EXPECT_EQ(right.member("user_id"), nullptr);

  // The count belongs to the account and not to the device, since all these logins come from the
  // same one.
  EXPECT_EQ(text_member(login("bystander@example.com", kPassword), "error"), "");
  // Five failures, two past the limit, and an address without an account still is not reported as
  // locked.
  for (int i = 0; i < kMaxFailedLogins + 2; ++i)
    EXPECT_FALSE(locked(login("unknown@example.com", "Wrong-pass9!")));
}

TEST_P(AccountsTest, UserIdOperationsNeedTheDevicesOwnLiveSession) {
  const amf::Value mine = register_user("mine@example.com");
  // Signed in on the other device, so this id exists and has a live session, just not on the
  // device that makes the calls below.
  const amf::Value theirs = register_user("theirs@example.com", kOtherDevice);
  ASSERT_TRUE(mine.is<std::int32_t>());
  const std::int32_t id = *mine.get<std::int32_t>();

  // Its own id works, as a number, a whole double or decimal text.
  for (const amf::Value &v :
       {mine, amf::Value(static_cast<double>(id)), amf::Value(std::to_string(id))})
    EXPECT_EQ(result("send_verification_email", {v}), amf::Value(true));

  // Another user's id gets exactly the fault of an id that does not exist.
  const amf::Message reference = send("send_verification_email", {amf::integer(id + 1000)});
  EXPECT_EQ(fault_code(reference), "not_signed_in");
  // Malformed ids give the same not_signed_in fault, not bad_arguments, so a reply does not tell a
  // bad id from someone else's.
  for (const amf::Value &v : {theirs, amf::Value("abc"), amf::integer(0), amf::integer(-1),
                              amf::Value(1.5), amf::Value(amf::Null{})}) {
    for (const char *op : {"send_verification_email", "logout"}) {
      const amf::Message m = send(op, {v});
      EXPECT_EQ(m.target_uri, reference.target_uri) << op;
      EXPECT_EQ(m.body, reference.body) << op;
    }
    // Checked apart from the other two because it takes a second argument. The code is well
    // formed, so the id is what the call is refused for.
    const amf::Message m = send("submit_email_verification", {v, amf::Value("123456")});
    EXPECT_EQ(m.body, reference.body);
  }
  // Nothing was done for the other account.
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM outbox_email WHERE recipient = 'theirs@example.com'"),
            "1");
}

// Three different offered questions with filled answers are kept, the answers only as
// hashes of their trimmed, case-folded text, and the login reply then says so.
TEST_P(AccountsTest, SecurityAnswersAreKeptHashedAndTheLoginReplyShowsTheQuestions) {
  const amf::Value id = register_user("asks@example.com");
  // Fixes the third pair at question 3, so each case varies just the first two and has one fault.
  auto answers = [&](amf::Value q1, const char *a1, amf::Value q2, const char *a2) {
    return std::vector<amf::Value>{
        id, q1, amf::Value(a1), q2, amf::Value(a2), amf::integer(3), amf::Value("Blue Truck")};
  };
  const struct {
    std::vector<amf::Value> args;
    const char *why;
  } refused[] = {
      {answers(amf::integer(1), "Fido", amf::integer(1), "Main St"), "the same question twice"},
      {answers(amf::integer(1), "  ", amf::integer(2), "Main St"), "an empty answer"},
      {answers(amf::integer(1), "Fido", amf::integer(999), "Main St"), "no such question"},
      {answers(amf::Value("one"), "Fido", amf::integer(2), "Main St"), "not an id"},
  };
  for (const auto &r : refused)
    EXPECT_EQ(fault_code(send("save_security_answers", r.args)), "bad_arguments") << r.why;
  // The arguments are the ones accepted below, except for the spaces around an answer; the device
  // without a session is what gets the call refused.
  EXPECT_EQ(fault_code(send("save_security_answers",
                            answers(amf::integer(1), "Fido", amf::Value("2"), "Main St"),
                            "ANOTHERDEVICE0000000000000000")),
            "not_signed_in");

  // The second question id is sent as text, and the check on kept[1] shows that it is stored as
  // the number 2.
  EXPECT_EQ(result("save_security_answers",
                   answers(amf::integer(1), " Fido ", amf::Value("2"), "Main St")),
            amf::Value(true));
  // Reads the stored rows directly, because no reply carries the hashes.
  const auto kept = storage().read(
      [&](UnitOfWork &uow) { return uow.security_answers().list(*id.get<std::int32_t>()); });
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[1].question_id, 2);
  for (const SecurityAnswer &a : kept) {
    // rfind with position 0 can match only at the start, so this checks for the Argon2id prefix.
    EXPECT_EQ(a.answer_hash.rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(a.answer_hash.find("Fido"), std::string::npos);
  }
  // The answer was sent as " Fido " and verifies as "fido". Anything that checks an answer has to
  // trim and fold it the same way before it compares.
  EXPECT_TRUE(PasswordHasher(PasswordCost::weak_for_tests()).verify(kept[0].answer_hash, "fido"))
      << "trimmed and case-folded";

  const amf::Value login =
      result("login", {amf::Value("asks@example.com"), amf::Value(std::string(kPassword))});
  EXPECT_EQ(text_member(login, "security_questions_setup"), "1");
  const auto *chosen = login.member("security_questions")->get<amf::Array>();
  ASSERT_TRUE(chosen);
  // A successful login lists all three questions, whereas the refusal of a locked account names
  // two.
  ASSERT_EQ(chosen->dense.size(), 3u);
  EXPECT_EQ(*chosen->dense[0].member("question_id"), amf::integer(1));
  EXPECT_FALSE(text_member(chosen->dense[0], "question").empty());
}

TEST_P(AccountsTest, LogoutEndsOnlyThisDevicesSession) {
  const amf::Value id = register_user("two@example.com");
  // The same account is now signed in on two devices at once.
  result("login", {amf::Value("two@example.com"), amf::Value(kPassword)}, kOtherDevice);

  EXPECT_EQ(result("logout", {id}), amf::Value(true));
  EXPECT_EQ(fault_code(send("send_verification_email", {id})), "not_signed_in");
  // A second logout is a fault and not a quiet success, because logout itself needs a live
  // session.
  EXPECT_EQ(fault_code(send("logout", {id})), "not_signed_in");
  // The other device's session has outlived the logout.
  EXPECT_EQ(result("send_verification_email", {id}, kOtherDevice), amf::Value(true));

  result("login", {amf::Value("two@example.com"), amf::Value(kPassword)});
  EXPECT_EQ(result("send_verification_email", {id}), amf::Value(true));
}

TEST_P(AccountsTest, ASessionEndsAfterTheIdleTimeAndEachCallRenewsIt) {
  const amf::Value id = register_user("idle@example.com");
  // 1,799 seconds, the last second at which an unused session is still accepted.
  time_->advance(kIdle - 1);
  EXPECT_EQ(result("send_verification_email", {id}), amf::Value(true));
  // Now 3,598 seconds after registration, nearly twice the idle time, so the session is live only
  // because the call before renewed it.
  time_->advance(kIdle - 1); // counted from the last call, not from the login
  EXPECT_EQ(result("send_verification_email", {id}), amf::Value(true));
  // A gap of exactly the idle time ends the session.
  time_->advance(kIdle);
  EXPECT_EQ(fault_code(send("send_verification_email", {id})), "not_signed_in");
  // The row is gone from the table as well, so an expired session is not just ignored.
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM device_session"), "0") << "expired session kept";

  result("login", {amf::Value("idle@example.com"), amf::Value(kPassword)});
  EXPECT_EQ(result("send_verification_email", {id}), amf::Value(true));
}

TEST_P(AccountsTest, AMessageTheMaildirCannotTakeStaysQueuedUntilTheNextDelivery) {
  {
    // Delivery cannot create its directories under a path that is a plain file. The inner scope
    // closes the stream before the account is registered.
    std::ofstream block(mail_dir()); // a file where the Maildir should be
  }
  // register_user also checks that the reply has no error: failed delivery does not fail the
  // registration, whose message stays in the outbox.
  const amf::Value id = register_user("queued@example.com");
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM outbox_email WHERE sent_at IS NULL"), "1");
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("stays queued"), std::string::npos) << lines[0];
  // The failure line leaves out the address, unlike the line for a successful delivery.
  EXPECT_EQ(lines[0].find("queued@example.com"), std::string::npos);

  fs::remove(mail_dir());
  // This call delivers the older message along with its own, which gives two files and an empty
  // queue.
  EXPECT_EQ(result("send_verification_email", {id}), amf::Value(true));
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM outbox_email WHERE sent_at IS NULL"), "0");
  EXPECT_EQ(mail_files().size(), 2u);
  // The newer code is the one that works.
  EXPECT_EQ(text_member(result("submit_email_verification",
                               {id, amf::Value(last_code_to("queued@example.com"))}),
                        "error"),
            "");
}

// Building the handler table checks the settings and throws, before any gateway or storage is
// involved. Each settings object changes one value from its defaults, so that value is what gets
// refused.
TEST(AccountSettings, OutOfRangeSettingsAreRefused) {
  for (int bad : {0, 101}) {
    HandlerSettings s;
    s.max_failed_logins = bad;
    EXPECT_THROW(default_handlers(s), std::invalid_argument) << bad;
  }
  HandlerSettings no_idle;
  no_idle.session_idle_seconds = 0;
  EXPECT_THROW(default_handlers(no_idle), std::invalid_argument);
  HandlerSettings weak;
  // 8 << 20 is 8,388,608 bytes, or 8 MiB, which is too little memory for the password hash outside
  // the cost made for tests.
  weak.password_cost.memory_bytes = 8u << 20;
  EXPECT_THROW(default_handlers(weak), std::invalid_argument);
}

TEST_P(AccountsTest, MessagesLeftQueuedByAStoppedServiceGoOutWithTheFirstLogin) {
  register_user("left@example.com");
  // Writes to the outbox directly, without an operation of the gateway, so nothing delivers the
  // message yet.
  storage().transaction([&](UnitOfWork &uow) {
    uow.outbox().enqueue({"left@example.com", "Left over", "queued before a stop", 5});
  });
  HandlerSettings s;
  s.clock = time_;
  s.password_cost = PasswordCost::weak_for_tests();
  s.mail_dir = mail_dir();
  s.log = [](const std::string &) {};
  // A new gateway with new handlers over the same storage stands for the service after a restart;
  // the outbox row is all that connects the two.
  Gateway restarted(storage(), default_handlers(s), GatewayConfig{fixture::kTestConstant});
  // The password is wrong on purpose: even a refused login sets the delivery going.
  fixture::Call c = call("login", {amf::Value("left@example.com"), amf::Value("Wrong-pass9!")});
  restarted.handle(packet_of(c));
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM outbox_email WHERE sent_at IS NULL"), "0");
  // The message from registration and the one left in the queue.
  EXPECT_EQ(mail_files().size(), 2u);
}

// The check sits in the handler table, so a handler of any user_id operation runs only
// for the device holding that user's session.
TEST_P(AccountsTest, TheHandlerTableGuardsEveryUserIdOperation) {
  // The handler captures this counter by reference, so it is declared before the table and the
  // gateway and outlives both.
  int runs = 0;
  // Uses the fixture's clock, by which the session made through the other gateway was also timed.
  HandlerTable table(SessionPolicy{time_, kIdle});
  table.add("email_form_link", [&](const Call &) -> HandlerResult {
    ++runs;
    return amf::Value(true);
  });
  Gateway gateway(storage(), std::move(table), GatewayConfig{fixture::kTestConstant});
  // Registration goes through the fixture's gateway. The session is kept in the shared storage, so
  // the gateway built here recognises it.
  const amf::Value id = register_user("guard@example.com");
  auto form_link = [&](const std::string &device) {
    fixture::Call c = call("email_form_link", {id, amf::Value("guard@example.com")});
    c.device_id = device;
    return fixture::decode_reply(gateway.handle(packet_of(c)).bytes).messages.at(0);
  };
  EXPECT_EQ(fault_code(form_link(kOtherDevice)), "not_signed_in");
  // The refusal alone would not prove this: the counter shows that the handler was not entered at
  // all.
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(form_link(fixture::kTestDevice).target_uri, "/1/onResult");
  EXPECT_EQ(runs, 1);
}

TEST(MailMessage, IsCrlfTextWithHeadersABlankLineAndTheBody) {
  // Queue id 7 and time 0, with a line break in the subject and bare LFs in the body, to be seen
  // again in the checks below.
  const QueuedEmail e{7, {"a@example.com", "Subject\r\nBcc: x@example.com", "line 1\nline 2", 0}};
  const std::string m = format_message(e, "Corvane <no-reply@corvane.invalid>");
  // Time 0 is the start of the Unix epoch, which was a Thursday.
  EXPECT_TRUE(m.starts_with("Date: Thu, 01 Jan 1970 00:00:00 +0000\r\n")) << m;
  EXPECT_NE(m.find("\r\nFrom: Corvane <no-reply@corvane.invalid>\r\n"), std::string::npos);
  // The line break is removed and the rest kept, so the text after it stays part of the subject
  // and does not become a Bcc header.
  EXPECT_NE(m.find("\r\nSubject: SubjectBcc: x@example.com\r\n"), std::string::npos);
  EXPECT_NE(m.find("\r\nMessage-ID: <outbox.7.0@corvane.invalid>\r\n"), std::string::npos);
  // The LF inside the body becomes CRLF, and the last line gets a CRLF that the input did not
  // have.
  EXPECT_TRUE(m.ends_with("\r\n\r\nline 1\r\nline 2\r\n")) << m;
  for (std::size_t i = 0; i < m.size(); ++i) {
    if (m[i] == '\n') {
      EXPECT_EQ(m[i - 1], '\r') << "bare LF at " << i;
    }
  }
}

} // namespace
} // namespace cvn::service::account_tests
