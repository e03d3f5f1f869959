// The account page through the real HTTPS server on loopback, on both engines: signing in as
// the app's login does (the same refusal for an unknown address and a wrong password, one
// lock count, the locked and expired accounts), the website session and its cookie, the
// steps of the driver's form, the forms' tokens, and the ends of a session.
#include "service/website/account_session.h"

#include "website_fixture.h"

namespace cvn::service::website_tests {
namespace {

constexpr const char *kAccountPath = "/my-account/";
// Most tests pass this to make_account() first, because signed_in() expects its sign-in to succeed
// and so needs the account to exist.
constexpr const char *kEmail = "dana@example.com";

// A plain search in the raw body, so the expected text must be written as the HTML has it,
// entities and tags included.
bool says(const fixture::RawResponse &res, const std::string &text) {
  return res.body.find(text) != std::string::npos;
}

// Each test plays one or more browsers. A Browser supplies its cookies through header() and picks
// up a response's cookies through take(), so passing the same object on carries the form cookie
// and the session from request to request. A copy starts with the same cookies and then goes its
// own way.
class AccountPageOverHttps : public WebsiteOverHttps {
protected:
  fixture::RawResponse get(Browser &browser, const std::string &target = kAccountPath,
                           const std::string &source = "") {
    auto res = exchange(request("GET", target, browser.header()), source);
    // Taken before the tests look at the response, so that a new cookie, or the order to drop one,
    // already holds for the browser's next request.
    browser.take(res);
    return res;
  }
  // Redirects are not followed: the 303 of a good sign-in comes back as it is, and a test that
  // wants the page behind it calls get().
  fixture::RawResponse post_as(Browser &browser, const Fields &fields,
                               const std::string &source = "") {
    auto res =
        exchange(request("POST", kAccountPath,
                         "Content-Type: application/x-www-form-urlencoded\r\n" + browser.header(),
                         form_body(fields)),
                 source);
    browser.take(res);
    return res;
  }
  // Opens the page (for its form token) and signs in with it.
  fixture::RawResponse sign_in(Browser &browser, const std::string &email,
                               const std::string &password, const std::string &source = "") {
    // The page must be fetched first: its response sets the form cookie if the browser has none,
    // and its hidden field holds the token that the post has to send along with that cookie. Both
    // requests come from the same `source`.
    const auto page = get(browser, kAccountPath, source);
    return post_as(browser,
                   {{"action", "sign-in"},
                    {"form_token", hidden_field(page.body, "form_token")},
                    {"email", email},
                    {"password", password}},
                   source);
  }
  // The token is the caller's to give, so that a test can send the right one from the page or a
  // wrong one.
  fixture::RawResponse sign_out(Browser &browser, const std::string &form_token) {
    return post_as(browser, {{"action", "sign-out"}, {"form_token", form_token}});
  }
  // A browser signed in to `email` (with the fixture's password); fails the test otherwise.
  Browser signed_in(const std::string &email = kEmail) {
    // Each call begins with an empty Browser and so opens one more session, even for the same
    // account. The checks are EXPECT because ASSERT returns without a value, which a function
    // returning a Browser cannot do.
    Browser browser;
    EXPECT_EQ(sign_in(browser, email, kOldPassword).status, 303);
    EXPECT_FALSE(browser.cookie("cvn_web_session").empty());
    return browser;
  }
  // This is a real request, not a passive look: it renews the session's idle time, and on an ended
  // session it makes the server drop the row and the browser its cookie.
  bool is_signed_in(Browser &browser) { return says(get(browser), "Hello, "); }

  // Counts the stored rows, so a session that has run out still counts until a request or a later
  // sign-in removes it.
  int web_sessions() { return std::stoi(db_->scalar("SELECT count(*) FROM web_session")); }
};
INSTANTIATE_TEST_SUITE_P(Engines, AccountPageOverHttps, fixture::kEngines, fixture::engine_name);

TEST_P(AccountPageOverHttps, SignedOutItAsksToSignInWithAFormTokenInAHostOnlyCookie) {
  Browser browser;
  const auto first = get(browser);
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.headers.at("cache-control"), "no-store");
  EXPECT_TRUE(says(first, "<h1>Your account</h1>"));
  EXPECT_TRUE(says(first, "name=\"email\""));
  EXPECT_TRUE(says(first, "name=\"password\" type=\"password\""));
  EXPECT_TRUE(says(first, "href=\"/my-account/reset-password/\""));
  // ASSERT, because set_cookies[0] is read below and must exist.
  ASSERT_EQ(first.set_cookies.size(), 1u);
  const std::string token = browser.cookie("__Host-cvn_form");
  EXPECT_TRUE(is_web_token(token));
  // Browsers accept a cookie with the __Host- prefix only if it is Secure, has Path=/ and names no
  // Domain, so the attributes here belong to the name.
  EXPECT_EQ(first.set_cookies[0],
            "__Host-cvn_form=" + token + "; Path=/; Secure; HttpOnly; SameSite=Strict");
  EXPECT_EQ(hidden_field(first.body, "form_token"), token);

  // The browser's cookie is used again (two tabs both work); a malformed one is replaced.
  const auto again = get(browser);
  EXPECT_TRUE(again.set_cookies.empty());
  EXPECT_EQ(hidden_field(again.body, "form_token"), token);
  browser.set("__Host-cvn_form", "short");
  const auto replaced_cookie = get(browser);
  // The malformed value is not taken over into the page: a fresh, well-formed token is issued,
  // different from the first one too.
  ASSERT_EQ(replaced_cookie.set_cookies.size(), 1u);
  EXPECT_NE(browser.cookie("__Host-cvn_form"), token);
  EXPECT_TRUE(is_web_token(browser.cookie("__Host-cvn_form")));
}

TEST_P(AccountPageOverHttps, WrongAndUnknownLookTheSameAndCountTowardsTheAppsLock) {
  const UserId id = make_account(kEmail);
  const std::string unknown = "nobody@example.com";
  Browser browser;
  const auto wrong = sign_in(browser, kEmail, "Wrong-pass1!");
  const auto stranger = sign_in(browser, unknown, kOldPassword);
  EXPECT_EQ(wrong.status, 200);
  EXPECT_TRUE(says(wrong, "do not match an account"));
  // The page repeats the address that was typed, so each address is replaced by the same word, and
  // the rest must then match to the last byte. Both attempts use one Browser, whose form token
  // stays the same and so cannot make the pages differ.
  EXPECT_EQ(replaced(wrong.body, kEmail, "ADDRESS"), replaced(stranger.body, unknown, "ADDRESS"));
  EXPECT_TRUE(browser.cookie("cvn_web_session").empty());
  // Only the first attempt counts for this account; the one for the unknown address leaves it
  // alone.
  EXPECT_EQ(account(id).failed_logins, 1);

  // One count for both roads: the app's wrong password, then the website's reaches the limit.
  EXPECT_EQ(login_error(kEmail, "Wrong-pass2!"), "invalid_login");
  const auto locked = sign_in(browser, kEmail, "Wrong-pass3!");
  // The count went 1 (website), 2 (app), 3 (website), and the third attempt is already answered
  // with the locked page.
  EXPECT_EQ(account(id).failed_logins, kMaxFailedLogins);
  // The lock is told only for the account that has it. The unknown address gets the general
  // refusal, and the trace names the response that failed.
  for (const auto *res : {&locked, &stranger}) {
    SCOPED_TRACE(res == &locked ? "locked" : "unknown");
    EXPECT_EQ(says(*res, "Your account is locked"), res == &locked);
  }
  EXPECT_TRUE(says(locked, "tap Sign in, then Reactivate"));
  // The app refuses the right password as well, so a lock brought about on the website holds on
  // both sides.
  EXPECT_EQ(login_error(kEmail, kOldPassword), "account_locked");
  // The right password does not open a locked account here either.
  EXPECT_TRUE(says(sign_in(browser, kEmail, kOldPassword), "Your account is locked"));
  EXPECT_TRUE(browser.cookie("cvn_web_session").empty());
  EXPECT_EQ(web_sessions(), 0);
}

TEST_P(AccountPageOverHttps, AnExpiredPasswordIsSentToChooseANewOne) {
  const UserId id = make_account(kEmail);
  const PasswordHasher hasher(PasswordCost::weak_for_tests());
  storage().transaction([&](UnitOfWork &uow) {
    // The same password is stored again with a change date 366 days back (366 * 86400 = 31,622,400
    // seconds), so its age is the only thing that can stop the sign-in.
    uow.accounts().set_password_hash(id, hasher.hash(kOldPassword), time_->now() - 366 * 86400);
    // One failure is put on record so that the zero checked below shows a reset, not a count that
    // never moved.
    uow.accounts().count_failed_login(id);
  });
  Browser browser;
  const auto expired = sign_in(browser, kEmail, kOldPassword);
  EXPECT_EQ(expired.status, 200);
  EXPECT_TRUE(says(expired, "Your password has expired"));
  EXPECT_TRUE(says(expired, "<a href=\"/my-account/reset-password/\">choose a new password</a>"));
  EXPECT_FALSE(says(expired, "Hello, "));
  EXPECT_EQ(account(id).failed_logins, 0); // the right password, as for the app's login
  EXPECT_EQ(web_sessions(), 0);
}

TEST_P(AccountPageOverHttps, AGoodSignInSetsTheSessionCookieAndKeepsOnlyItsHash) {
  const UserId id = make_account(kEmail);
  Browser browser;
  // A failure first, so that the zero after the good sign-in shows that it cleared the count.
  ASSERT_EQ(sign_in(browser, kEmail, "Wrong-pass1!").status, 200);
  const auto in = sign_in(browser, " Dana@Example.com ", kOldPassword);
  EXPECT_EQ(in.status, 303);
  EXPECT_EQ(in.headers.at("location"), "/my-account/");
  EXPECT_EQ(in.headers.at("cache-control"), "no-store");
  ASSERT_EQ(in.set_cookies.size(), 1u);
  const std::string token = browser.cookie("cvn_web_session");
  ASSERT_TRUE(is_web_token(token));
  // 43200 seconds are 12 hours, the longest a session lasts however busy it is.
  EXPECT_EQ(in.set_cookies[0], "cvn_web_session=" + token +
                                   "; Path=/; Secure; HttpOnly; SameSite=Strict; Max-Age=43200");
  EXPECT_EQ(account(id).failed_logins, 0);

  // The table holds a hash of the token, never the token.
  EXPECT_EQ(web_sessions(), 1);
  // The cookie is the only place with the token itself. The server finds the row by hashing what
  // the browser sends, so the stored value must equal web_token_hash(token) and must not contain
  // the token.
  const std::string stored = db_->scalar("SELECT token_hash FROM web_session");
  EXPECT_EQ(stored, web_token_hash(token));
  EXPECT_EQ(stored.size(), 64u);
  EXPECT_EQ(stored.find(token), std::string::npos);
  EXPECT_EQ(db_->scalar("SELECT user_id FROM web_session"), std::to_string(id));
  EXPECT_EQ(db_->scalar("SELECT created_at FROM web_session"), std::to_string(time_->now()));
  EXPECT_EQ(db_->scalar("SELECT last_seen_at FROM web_session"), std::to_string(time_->now()));

  // Moves the clock on, so that last_seen_at can equal the new time only if the next request wrote
  // it.
  time_->advance(60);
  const auto page = get(browser, "/my-account/?cvn_action=edit-billing-address");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.headers.at("cache-control"), "no-store");
  EXPECT_TRUE(says(page, "Hello, Dana Driver."));
  EXPECT_TRUE(says(page, "not on the website yet"));
  // Once signed in, the page's form token is derived from the session token and no longer taken
  // from the form cookie.
  EXPECT_EQ(hidden_field(page.body, "form_token"), form_token_of_session(token));
  EXPECT_EQ(db_->scalar("SELECT last_seen_at FROM web_session"), std::to_string(time_->now()));

  // A page's log line names method, path, status and time; no token, password or address.
  stop();
  // Read only after the server has stopped, so this part has to stay last in the test: no request
  // can follow it.
  const auto log = lines(server_log_);
  // The search minds upper and lower case, so the address is looked for both as typed
  // (Example.com) and in small letters (dana). cvn_action stands for the query string of the page
  // request, which must not be logged either.
  for (const std::string &line : log)
    for (const std::string &secret :
         {token, form_token_of_session(token), std::string(kOldPassword), std::string("Wrong-pass"),
          std::string("Example.com"), std::string("dana"), std::string("cvn_action")})
      EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
  auto logged = [&](const std::string &what) {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string &l) { return l.find(what) != std::string::npos; });
  };
  // The expected text ends at dur_ms= because the time taken differs from run to run.
  EXPECT_TRUE(logged("POST /my-account/ op=- status=303 result=- dur_ms="));
  EXPECT_TRUE(logged("GET /my-account/ op=- status=200 result=- dur_ms="));
}

// Each row saves the record's fields (every other field empty) and reads the page: the five
// steps in order (d: done, t: to do) and the certificate line.
TEST_P(AccountPageOverHttps, TheStepsAndTheCertificateDateFollowTheStoredRecord) {
  const UserId id = make_account(kEmail);
  // One session serves all the rows: the clock does not move between them, so it cannot run out.
  Browser browser = signed_in();
  // The fixture's clock stands at 2027-01-15 08:00 UTC.
  const RecordFields personal = {
      {"first_name", "Dana"}, {"last_name", "Driver"}, {"address", "1 Depot Rd"},
      {"city", "Dayton"},     {"state", "OH"},         {"zip", "45402"},
      {"dob", "1980-04-02"},  {"license", "D1234567"}, {"issuing_state", "OH"}};
  // Works on its own copy of `fields`, and a name present in both takes the value from `more`.
  // That is how a row blanks issuing_state while keeping the rest of `personal`.
  auto with = [](RecordFields fields, const RecordFields &more) {
    for (const auto &[name, value] : more)
      fields[name] = value;
    return fields;
  };
  // The date is stored as three separate texts. The rows use both "01" and "1" for January, and
  // both must be read as the same month.
  auto expiring = [](const char *year, const char *month, const char *day) {
    return RecordFields{
        {"expiration_year", year}, {"expiration_month", month}, {"expiration_day", day}};
  };
  // Builds a JSON array of 32 answers that mixes numbers and quoted numbers: [1,2,2,"3",2,2,"3"
  // and so on. Both kinds must count as answered.
  std::string answers = "[1";
  for (int i = 1; i < 32; ++i)
    answers += i % 3 == 0 ? ",\"3\"" : ",2";
  answers += "]";
  struct Row {
    const char *name;
    RecordFields fields;
    bool signature;
    // One letter for each step in page order: the personal details; any one of treating_providers,
    // medications or surgeries; a certificate still current; the health answers; the signature. In
    // "tddtt" the blank issuing state leaves the first step open, while the provider and
    // tomorrow's date complete the next two.
    const char *steps;
    // A certificate counts as expired on its last day: with the clock at January 15, the 15th
    // reads "expired" and the 16th "expires". February 30 is no date and is treated as if none
    // were saved.
    const char *certificate;
  };
  const Row rows[] = {
      {"nothing saved", {}, false, "ttttt", "No certificate date saved yet."},
      {"no issuing state; only the treating providers; expires tomorrow",
       with(with(personal, {{"issuing_state", ""}, {"treating_providers", "Dr Lee"}}),
            expiring("2027", "01", "16")),
       false, "tddtt", "Your medical certificate expires on January 16, 2027."},
      {"expires today: no longer current",
       with(with(personal, {{"medications", "none"}}), expiring("2027", "1", "15")), false, "ddttt",
       "Your medical certificate expired on January 15, 2027."},
      {"expired last year", with(personal, expiring("2026", "12", "31")), false, "dtttt",
       "Your medical certificate expired on December 31, 2026."},
      {"not a real date", with(personal, expiring("2027", "02", "30")), false, "dtttt",
       "No certificate date saved yet."},
      {"three answers only", with(personal, {{"answers", "[1,2,3]"}}), false, "dtttt",
       "No certificate date saved yet."},
      {"all done",
       with(with(personal, {{"surgeries", "knee, 2019"}, {"answers", answers}}),
            expiring("2028", "03", "15")),
       true, "ddddd", "Your medical certificate expires on March 15, 2028."},
  };
  // Collects each field name that occurs in some row, with an empty value. Saving these under a
  // row's own fields clears what an earlier row stored, such as its medications, which would
  // otherwise complete a step here.
  RecordFields every;
  for (const Row &row : rows)
    for (const auto &[name, _] : row.fields)
      every[name] = "";
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    storage().transaction([&](UnitOfWork &uow) {
      uow.exam_data().save_fields(id, with(every, row.fields), {"test", time_->now()});
      // Nothing takes the image away again between rows, so a row with a signature has to come
      // after those without one.
      if (row.signature) uow.images().put(id, "signature", {0x89, 'P', 'N', 'G'}, time_->now());
    });
    const auto page = get(browser);
    ASSERT_EQ(page.status, 200);
    std::string steps;
    const std::regex step("<li id=\"step-[a-z-]+\" class=\"step (done|todo)\">");
    for (auto it = std::sregex_iterator(page.body.begin(), page.body.end(), step);
         it != std::sregex_iterator(); ++it)
      steps += (*it)[1] == "done" ? 'd' : 't';
    EXPECT_EQ(steps, row.steps);
    EXPECT_TRUE(says(page, row.certificate));
    EXPECT_EQ(says(page, "Answer the health questions in the app."), row.steps[3] == 't');
    // Counted from the letters found on the page, so the summary line must agree with the list
    // itself: "tddtt" must come with "2 of 5 steps done."
    const std::string count = std::to_string(std::count(steps.begin(), steps.end(), 'd'));
    EXPECT_TRUE(says(page, count + " of 5 steps done."));
  }
}

TEST_P(AccountPageOverHttps, WhatThePageShowsOfTheRecordIsEscaped) {
  const UserId id = make_account(kEmail);
  storage().transaction([&](UnitOfWork &uow) {
    uow.exam_data().save_fields(id, {{"first_name", "<script>x</script>"}, {"last_name", "O'Hare"}},
                                {"test", 1});
  });
  Browser browser = signed_in();
  const auto page = get(browser);
  EXPECT_TRUE(says(page, "Hello, &lt;script&gt;x&lt;/script&gt; O&#39;Hare."));
  // Holds for the whole page, not only the greeting, so a bare script tag in the page's own markup
  // would fail this test too.
  EXPECT_FALSE(says(page, "<script>"));
}

TEST_P(AccountPageOverHttps, ASessionEndsWhenIdleAndTwelveHoursAfterItStarted) {
  make_account(kEmail);
  const UnixSeconds idle = kDefaultSessionIdleSeconds;
  Browser browser = signed_in();
  // Two waits of idle - 1 add up to nearly twice the limit, so the second check passes only if the
  // first request renewed the session.
  time_->advance(idle - 1);
  EXPECT_TRUE(is_signed_in(browser)); // and each request renews it
  time_->advance(idle - 1);
  EXPECT_TRUE(is_signed_in(browser));
  // Exactly the idle time is already too long; one second less was still good.
  time_->advance(idle);
  const auto ended = get(browser);
  EXPECT_TRUE(says(ended, "You were signed out"));
  EXPECT_TRUE(says(ended, "name=\"password\""));
  EXPECT_TRUE(browser.cookie("cvn_web_session").empty()); // the browser was told to drop it
  EXPECT_EQ(web_sessions(), 0);

  // However busy, a session ends 12 hours after it started.
  browser = signed_in();
  // 35 * 20 minutes are 700 minutes. The steps must stay shorter than the idle limit, or the
  // session would end for the wrong reason.
  for (int i = 1; i <= 35; ++i) { // a request every 20 minutes: 11:40 in all
    time_->advance(20 * 60);
    ASSERT_TRUE(is_signed_in(browser)) << i;
  }
  time_->advance(19 * 60 + 59); // 11:59:59 after signing in
  EXPECT_TRUE(is_signed_in(browser));
  // Reaches 12:00:00 one second after a request that succeeded, so idleness cannot be what ends
  // the session.
  time_->advance(1);
  EXPECT_TRUE(says(get(browser), "You were signed out"));

  // Signing in removes every session that has ended, of any account.
  signed_in();
  make_account("sam@example.com");
  signed_in("sam@example.com");
  // Lets both open sessions, Dana's and Sam's, run out with no further request from either. Only
  // the sign-in that follows can remove their rows, and it leaves just its own.
  time_->advance(idle);
  signed_in();
  EXPECT_EQ(web_sessions(), 1);
}

TEST_P(AccountPageOverHttps, PostsWithoutTheirFormTokenAreRefusedAndChangeNothing) {
  const UserId id = make_account(kEmail);
  Browser browser;
  const std::string form_token = hidden_field(get(browser).body, "form_token");
  struct Row {
    const char *name;
    std::optional<std::string> sent; // the form's token field; nothing: not sent
    bool cookie;                     // whether the browser sends its form cookie
  };
  // "another token" is well formed but not this browser's, so the right shape is not enough. "no
  // cookie" sends the right token without the cookie it has to match.
  const Row rows[] = {
      {"no token", std::nullopt, true},
      {"an empty token", "", true},
      {"another token", new_web_token(), true},
      {"no cookie", form_token, false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // Works on a copy, so a cookie forgotten or received in one row does not reach the next.
    Browser b = browser;
    if (!row.cookie) b.forget("__Host-cvn_form");
    Fields fields = {{"action", "sign-in"}, {"email", kEmail}, {"password", "Wrong-pass1!"}};
    // Added at the end, and only after the three fixed fields, because fields[2] below must still
    // be the password.
    if (row.sent) fields.emplace_back("form_token", *row.sent);
    EXPECT_EQ(post_as(b, fields).status, 403);
    fields[2].second = kOldPassword;
    const auto right = post_as(b, fields);
    EXPECT_EQ(right.status, 403);
    EXPECT_TRUE(says(right, "signing in works only from this page"));
    EXPECT_TRUE(b.cookie("cvn_web_session").empty());
  }
  EXPECT_EQ(account(id).failed_logins, 0); // refused before any password was checked
  EXPECT_EQ(web_sessions(), 0);

  // Signing out needs the token of this session's page (in a new throttle window).
  time_->advance(10 * 60);
  Browser in = signed_in();
  // A second session of the same account, to supply a form token that is genuine but belongs to
  // another session.
  Browser elsewhere = signed_in();
  const std::string session_token = in.cookie("cvn_web_session");
  // In turn: an empty token, the one for the signed-out page, the one of the other session, and
  // the session token itself, which is not the value derived from it.
  for (const std::string &wrong :
       {std::string(), in.cookie("__Host-cvn_form"),
        form_token_of_session(elsewhere.cookie("cvn_web_session")), session_token}) {
    const auto refused = sign_out(in, wrong);
    EXPECT_EQ(refused.status, 403);
    EXPECT_TRUE(says(refused, "Nothing was changed"));
  }
  EXPECT_EQ(post_as(in, {{"action", "sign-out"}}).status, 403);
  EXPECT_TRUE(is_signed_in(in));
  // No token is sent here either, yet the answer is 400 and not 403: an unknown action is turned
  // down as such, whatever its token.
  EXPECT_EQ(post_as(in, {{"action", "delete-everything"}}).status, 400);
}

TEST_P(AccountPageOverHttps, SigningOutEndsTheSession) {
  make_account(kEmail);
  Browser browser = signed_in();
  Browser other_browser = signed_in();
  // Kept now, because signing out makes the browser drop the cookie and the test needs its value
  // afterwards.
  const std::string token = browser.cookie("cvn_web_session");
  const auto out = sign_out(browser, hidden_field(get(browser).body, "form_token"));
  EXPECT_EQ(out.status, 200);
  EXPECT_TRUE(says(out, "You are signed out."));
  EXPECT_TRUE(says(out, "name=\"password\""));
  ASSERT_EQ(out.set_cookies.size(), 1u);
  // An empty value with Max-Age=0 tells the browser to delete the cookie. Path and the other
  // attributes are those it was set with.
  EXPECT_EQ(out.set_cookies[0],
            "cvn_web_session=; Path=/; Secure; HttpOnly; SameSite=Strict; Max-Age=0");
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM web_session WHERE token_hash = '" +
                        web_token_hash(token) + "'"),
            "0");
  // The old cookie, sent again, opens nothing; the other browser's session goes on.
  browser.set("cvn_web_session", token);
  // The session has ended on the server, not only in the browser, so putting the cookie back does
  // not help.
  EXPECT_FALSE(is_signed_in(browser));
  EXPECT_TRUE(is_signed_in(other_browser));
}

TEST_P(AccountPageOverHttps, ANewPasswordEndsTheWebsiteSessions) {
  make_account(kEmail);
  Browser browser = signed_in();
  ASSERT_TRUE(is_signed_in(browser));
  // The password is changed through the app's gateway, not through the website, and must still end
  // the website's sessions.
  auto res =
      client()->Post(std::string(kGatewayPath),
                     packet_of(call("update_password", {amf::Value(std::string(kEmail)),
                                                        amf::Value(std::string(kOldPassword)),
                                                        amf::Value(std::string(kNewPassword))})),
                     "application/x-amf");
  ASSERT_TRUE(res);
  // A refused call can also come back as a normal HTTP response, so success is read from the
  // reply's empty error text.
  EXPECT_EQ(fixture::text_member(fixture::decode_reply(res->body).messages.at(0).body, "error"),
            "");
  // Checked before the next page request, since that request would itself remove an ended session
  // and hide whether the password change did.
  EXPECT_EQ(web_sessions(), 0);
  EXPECT_FALSE(is_signed_in(browser));
}

TEST_P(AccountPageOverHttps, SignInPostsShareTheWebsitesThrottle) {
  Browser browser;
  const std::string source = "127.0.0.5";
  // Five posts of another form and five sign-ins make ten from one address, and the eleventh post
  // is refused. The page that sign_in() fetches before each post does not count, or the limit
  // would come sooner.
  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(post({{"step", "send-code"}, {"email", "x"}}, source).status, 200) << i;
  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(sign_in(browser, "nobody@example.com", "Wrong-pass1!", source).status, 200) << i;
  const auto refused = sign_in(browser, "nobody@example.com", "Wrong-pass1!", source);
  EXPECT_EQ(refused.status, 429);
  // Same browser and same account from a second address: the count belongs to the address alone.
  EXPECT_EQ(sign_in(browser, "nobody@example.com", "Wrong-pass1!", "127.0.0.6").status, 200);
}

TEST_P(AccountPageOverHttps, TheDashboardBannerIsAJpegCachedForADay) {
  const std::string path = "/wp-content/uploads/2017/02/advertise-here-banner1-1.jpg";
  std::ifstream in(std::string(CVN_WEBSITE_ASSETS) + "/dashboard-banner.jpg", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as empty text, so this stops the test before the served
  // image is compared with nothing.
  ASSERT_GT(file.size(), 1000u);
  EXPECT_LT(file.size(), 100u * 1024);

  const auto got = exchange(request("GET", path));
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.headers.at("content-type"), "image/jpeg");
  EXPECT_EQ(got.headers.at("cache-control"), "public, max-age=86400");
  EXPECT_EQ(got.headers.at("x-content-type-options"), "nosniff");
  // Compared inside EXPECT_TRUE, so a mismatch does not print the whole image into the test
  // output.
  EXPECT_TRUE(got.body == file);                               // byte for byte
  EXPECT_EQ(got.body.substr(0, 3), "\xFF\xD8\xFF");            // start of image
  EXPECT_EQ(got.body.substr(got.body.size() - 2), "\xFF\xD9"); // end of image

  TlsClient c(*trust_, port_);
  ASSERT_TRUE(c.handshake());
  ASSERT_TRUE(c.send(request("HEAD", path)));
  const auto head = c.read_response(5s, true);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  // HEAD announces the full size of the file, as GET would, but sends no body.
  EXPECT_EQ(head->headers.at("content-length"), std::to_string(file.size()));
  EXPECT_EQ(head->headers.at("content-type"), "image/jpeg");
  EXPECT_TRUE(head->body.empty());
  EXPECT_EQ(exchange(request("POST", path, "", "x")).status, 405);
}

} // namespace
} // namespace cvn::service::website_tests
