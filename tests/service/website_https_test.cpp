// The website through the real HTTPS server on loopback, on both engines: routing beside
// the gateway, the body rules of pages, the headers, and the reset-password road from the
// e-mailed code to the new password.
#include "service/website/web_routes.h"

#include "website_fixture.h"

namespace cvn::service::website_tests {
namespace {

INSTANTIATE_TEST_SUITE_P(Engines, WebsiteOverHttps, fixture::kEngines, fixture::engine_name);

// Each row: one request, its status, its content type and whether the server ends the
// connection after it. The gateway keeps every rule it had.
TEST_P(WebsiteOverHttps, PagesAndTheGatewayShareTheHostEachWithItsOwnRules) {
  const std::string eula = packet_of(call("get_eula"));
  const std::string amf = "Content-Type: application/x-amf\r\n";
  const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
  const std::string just_over(16 * 1024 + 1, 'a');
  struct Row {
    const char *name;
    std::string bytes;
    int status;
    std::string type;
    bool closes;
  };
  const std::string html = "text/html; charset=utf-8", text = "text/plain";
  const std::string gateway(kGatewayPath);
  const Row rows[] = {
      {"gateway call", request("POST", gateway, amf, eula), 200, "application/x-amf", false},
      {"gateway GET", request("GET", gateway), 405, text, false},
      {"gateway form", request("POST", gateway, form, "a=b"), 415, text, false},
      {"gateway body over a page's limit", request("POST", gateway, amf, just_over), 200,
       "application/x-amf", false},
      {"terms", request("GET", "/terms-and-conditions/"), 200, html, false},
      {"privacy with a query", request("GET", "/privacy-policy/?from=app"), 200, html, false},
      {"no slash", request("GET", "/privacy-policy"), 301, html, false},
      {"unknown path", request("GET", "/my-account/other/"), 404, text, false},
      {"the home page", request("GET", "/"), 200, html, false},
      {"the home page with a query", request("GET", "/?from=app"), 200, html, false},
      {"DELETE a page", request("DELETE", "/terms-and-conditions/"), 405, html, false},
      {"POST to a page without a form", form_post("a=b", "/privacy-policy/"), 405, html, false},
      {"form as JSON", request("POST", kResetPath, "Content-Type: application/json\r\n", "{}"), 415,
       html, false},
      {"malformed escape", form_post("step=send-code&email=%E"), 400, html, false},
      {"not UTF-8", form_post("step=send-code&email=%FF%FE"), 400, html, false},
      {"form past 16 KiB, declared", form_post("email=" + just_over), 413, text, true},
      {"form past 16 KiB, chunked",
       request("POST", kResetPath, form + "Transfer-Encoding: chunked\r\n") + "4001\r\n" +
           just_over + "\r\n0\r\n\r\n",
       413, text, true},
      {"form compressed", request("POST", kResetPath, form + "Content-Encoding: gzip\r\n", "x"),
       415, text, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    TlsClient c(*trust_, port_);
    ASSERT_TRUE(c.handshake());
    ASSERT_TRUE(c.send(row.bytes));
    auto res = c.read_response();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, row.status);
    EXPECT_EQ(res->headers["content-type"], row.type);
    EXPECT_EQ(res->closes(), row.closes);
    if (row.closes) {
      EXPECT_TRUE(c.closed_within(2s));
    } else { // the connection carries the next request
      ASSERT_TRUE(c.send(request("GET", "/terms-and-conditions/")));
      auto next = c.read_response();
      ASSERT_TRUE(next);
      EXPECT_EQ(next->status, 200);
    }
  }
}

TEST_P(WebsiteOverHttps, PagesCarryTheSecurityHeadersAndHeadGetsThemWithoutTheBody) {
  auto c = client();
  for (const std::string path : {"/", "/terms-and-conditions/", "/privacy-policy/", kResetPath}) {
    SCOPED_TRACE(path);
    auto get = c->Get(path);
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 200);
    EXPECT_EQ(get->get_header_value("Content-Security-Policy"), kContentSecurityPolicy);
    EXPECT_EQ(get->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(get->get_header_value("Referrer-Policy"), "no-referrer");
    EXPECT_EQ(get->get_header_value("Cache-Control"), path == kResetPath ? "no-store" : "");
    EXPECT_NE(get->body.find("<header>Corvane</header>"), std::string::npos);
    EXPECT_NE(get->body.find("href=\"/privacy-policy/\""), std::string::npos);

    // HEAD: the same fields, no body; the next request on the connection reads clean.
    TlsClient raw(*trust_, port_);
    ASSERT_TRUE(raw.handshake());
    ASSERT_TRUE(raw.send(request("HEAD", path) + request("GET", "/privacy-policy/")));
    auto head = raw.read_response(5s, true);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->headers["content-length"], std::to_string(get->body.size()));
    EXPECT_EQ(head->headers["content-security-policy"], kContentSecurityPolicy);
    auto next = raw.read_response();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
    EXPECT_NE(next->body.find("<h1>Privacy policy</h1>"), std::string::npos);
  }
  // The home page says what Corvane is and leads to sign-in, registration, the terms and
  // the privacy policy.
  auto home = c->Get("/");
  ASSERT_TRUE(home);
  for (const char *part :
       {"<h1>Get ready for your DOT medical exam</h1>", "href=\"/my-account/\"",
        "href=\"#create-an-account\"", "id=\"create-an-account\"",
        "href=\"/terms-and-conditions/\"", "href=\"/privacy-policy/\"", "the examiner decides"})
    EXPECT_NE(home->body.find(part), std::string::npos) << part;
  auto moved = c->Get("/my-account/reset-password?step=code");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->status, 301);
  EXPECT_EQ(moved->get_header_value("Location"), "/my-account/reset-password/?step=code");
  auto code_form = c->Get("/my-account/reset-password/?step=code");
  ASSERT_TRUE(code_form);
  EXPECT_NE(code_form->body.find("name=\"new_password\""), std::string::npos);
}

TEST_P(WebsiteOverHttps, WhatAFormEchoesIsEscaped) {
  struct Row {
    const char *address, *escaped;
  };
  const Row rows[] = {
      {"<script>alert(1)</script>@example.com",
       "&lt;script&gt;alert(1)&lt;/script&gt;@example.com"},
      {"a\"onfocus=\"x@example.com", "a&quot;onfocus=&quot;x@example.com"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.address);
    // The first form shows a refused address again; the second, after passwords that
    // differ, the address and the code.
    const auto refused = post({{"step", "send-code"}, {"email", row.address}});
    const auto differ = post({{"step", "new-password"},
                              {"email", row.address},
                              {"code", "<b>1</b>"},
                              {"new_password", kNewPassword},
                              {"confirm_password", kOldPassword}});
    for (const auto *res : {&refused, &differ}) {
      EXPECT_EQ(res->status, 200);
      EXPECT_NE(res->body.find(std::string("value=\"") + row.escaped + "\""), std::string::npos);
      EXPECT_EQ(res->body.find("<script>"), std::string::npos);
      EXPECT_EQ(res->body.find("\"onfocus"), std::string::npos);
    }
    EXPECT_NE(differ.body.find("value=\"&lt;b&gt;1&lt;/b&gt;\""), std::string::npos);
    EXPECT_EQ(differ.body.find(kNewPassword), std::string::npos); // passwords are never shown
  }
}

TEST_P(WebsiteOverHttps, ResetRoadFromTheMailedCodeToTheNewPassword) {
  const std::string known = "dana@example.com", unknown = "nobody@example.com";
  const UserId id = make_account(known);
  storage().transaction([&](UnitOfWork &uow) {
    uow.sessions().start(id, kDevice, time_->now());
    for (int i = 0; i < kMaxFailedLogins; ++i)
      uow.accounts().count_failed_login(id);
  });
  ASSERT_EQ(login_error(known, kOldPassword), "account_locked");

  // Asking for a code: the same page whether or not the address has an account (the case
  // of the letters of a known address does not matter); only the account is mailed.
  const auto asked = post({{"step", "send-code"}, {"email", " Dana@Example.com "}});
  const auto asked_unknown = post({{"step", "send-code"}, {"email", unknown}});
  EXPECT_EQ(asked.status, 200);
  EXPECT_NE(asked.body.find("If an account has that address, we sent it a code"),
            std::string::npos);
  EXPECT_EQ(replaced(asked.body, "Dana@Example.com", "ADDRESS"),
            replaced(asked_unknown.body, unknown, "ADDRESS"));
  EXPECT_TRUE(messages_to(unknown).empty());
  ASSERT_EQ(messages_to(known).size(), 1u);
  EXPECT_NE(messages_to(known)[0].find("choose a new password"), std::string::npos);
  const std::string code = last_code_to(known);
  ASSERT_EQ(code.size(), 6u);

  auto attempt = [&](const std::string &email, const std::string &typed,
                     const std::string &password, const std::string &again) {
    return post({{"step", "new-password"},
                 {"email", email},
                 {"code", typed},
                 {"new_password", password},
                 {"confirm_password", again}});
  };
  auto says = [](const fixture::RawResponse &r, const char *text) {
    return r.body.find(text) != std::string::npos;
  };
  const std::string wrong_code = code == "000000" ? "111111" : "000000";
  auto tries = [&] {
    return storage().read([&](UnitOfWork &uow) { return uow.codes().find(id); });
  };

  // A wrong code counts a try; an unknown address answers the very same.
  const auto wrong = attempt(known, wrong_code, kNewPassword, kNewPassword);
  EXPECT_TRUE(says(wrong, "That code does not work for that address"));
  ASSERT_TRUE(tries());
  EXPECT_EQ(tries()->tries, 1);
  const auto stranger = attempt(unknown, code, kNewPassword, kNewPassword);
  EXPECT_EQ(replaced(wrong.body, known, "ADDRESS"), replaced(stranger.body, unknown, "ADDRESS"));

  // Refusals that need no account leave the code's tries alone.
  EXPECT_TRUE(says(attempt(known, code, kNewPassword, "Night-run8#Q"),
                   "The two new passwords are not the same"));
  EXPECT_TRUE(says(attempt(known, code, "short7!A", "short7!A"), "does not meet the rules"));
  // The right code with the current password: refused, and the code stays for a better one.
  EXPECT_TRUE(says(attempt(known, code, kOldPassword, kOldPassword), "not used before"));
  ASSERT_TRUE(tries());
  EXPECT_EQ(tries()->tries, 1);

  const auto changed = attempt(known, code, kNewPassword, kNewPassword);
  EXPECT_EQ(changed.status, 200);
  EXPECT_TRUE(says(changed, "Your password is changed"));
  EXPECT_EQ(changed.headers.at("cache-control"), "no-store");
  const Account after = account(id);
  const PasswordHasher hasher(PasswordCost::weak_for_tests());
  EXPECT_TRUE(hasher.verify(after.password_hash, kNewPassword));
  EXPECT_FALSE(hasher.verify(after.password_hash, kOldPassword));
  EXPECT_TRUE(hasher.verify(after.previous_password_hash, kOldPassword));
  EXPECT_EQ(after.failed_logins, 0);
  EXPECT_EQ(after.password_changed_at, time_->now());
  EXPECT_FALSE(storage().read([&](UnitOfWork &uow) { return uow.sessions().find(id, kDevice); }));
  EXPECT_EQ(login_error(known, kOldPassword), "invalid_login");
  EXPECT_EQ(login_error(known, kNewPassword), "");

  // The code worked once; the password before the last one is refused by a new code too
  // (in a new throttle window: this road has posted ten forms already).
  EXPECT_TRUE(
      says(attempt(known, code, "Third-try9$w", "Third-try9$w"), "That code does not work"));
  time_->advance(10 * 60);
  ASSERT_EQ(post({{"step", "send-code"}, {"email", known}}).status, 200);
  const std::string second = last_code_to(known);
  EXPECT_TRUE(says(attempt(known, second, kOldPassword, kOldPassword), "not used before"));

  // Nothing typed into a form reaches a log; a page's line names method, path and status.
  stop();
  std::vector<std::string> all = lines(server_log_);
  for (const std::string &line : lines(mail_log_))
    all.push_back(line);
  for (const std::string &line : all)
    for (const std::string &secret : {code, second, std::string(kNewPassword),
                                      std::string(kOldPassword), unknown, std::string("Dana@")})
      EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
  EXPECT_GE(std::count_if(all.begin(), all.end(),
                          [](const std::string &l) {
                            return l.find("POST /my-account/reset-password/ op=- status=200 "
                                          "result=- dur_ms=") != std::string::npos;
                          }),
            9);
}

TEST_P(WebsiteOverHttps, FormPostsFromOneAddressAreThrottled) {
  const Fields nothing = {{"step", "send-code"}, {"email", "x"}};
  for (int i = 0; i < 10; ++i)
    ASSERT_EQ(post(nothing, "127.0.0.2").status, 200) << i;
  const auto refused = post(nothing, "127.0.0.2");
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.headers.at("retry-after"), "600");
  EXPECT_NE(refused.body.find("Too many tries"), std::string::npos);
  EXPECT_EQ(exchange(request("GET", kResetPath), "127.0.0.2").status, 200);
  EXPECT_EQ(post(nothing, "127.0.0.3").status, 200);
  time_->advance(10 * 60);
  EXPECT_EQ(post(nothing, "127.0.0.2").status, 200);
}

} // namespace
} // namespace cvn::service::website_tests
