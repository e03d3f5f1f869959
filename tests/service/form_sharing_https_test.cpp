// The driver's side of sharing on the website, through the real HTTPS server on both engines:
// the completed form's download under a website session, the last four SSN digits saved
// from the account page as a keyed hash, and those digits and the codes kept out of the
// logs and out of the database in the clear, from the page to the gateway to the access page.
#include "share_flow.h"

namespace cvn::service::website_tests {
namespace {

constexpr const char *kDownload = "/my-account/?cvn_action=download-completed-federal-form";

bool says(const fixture::RawResponse &res, const std::string &text) {
  return res.body.find(text) != std::string::npos;
}

using FormSharingOverHttps = SharingOverHttps;
INSTANTIATE_TEST_SUITE_P(Engines, FormSharingOverHttps, fixture::kEngines, fixture::engine_name);

TEST_P(FormSharingOverHttps, TheDownloadGivesTheSignedInDriverTheirOwnForm) {
  make_driver();
  make_account("other@example.com");
  Browser stranger;
  const auto refused = get(stranger, kDownload);
  EXPECT_EQ(refused.status, 200);
  EXPECT_EQ(refused.headers.at("content-type"), "text/html; charset=utf-8");
  EXPECT_TRUE(says(refused, "Sign in to download your completed form"));
  EXPECT_TRUE(says(refused, "name=\"password\""));

  // Signing in from there leads back to the download.
  Browser dana;
  const auto page = get(dana, kDownload);
  const auto in = post_as(dana, {{"action", "sign-in"},
                                 {"form_token", hidden_field(page.body, "form_token")},
                                 {"then", hidden_field(page.body, "then")},
                                 {"email", kDriverEmail},
                                 {"password", kOldPassword}});
  EXPECT_EQ(in.status, 303);
  EXPECT_EQ(in.headers.at("location"), kDownload);
  const auto pdf = get(dana, kDownload);
  EXPECT_EQ(pdf.headers.at("content-disposition"),
            "attachment; filename=\"corvane-medical-examination-report.pdf\"");
  EXPECT_EQ(pdf.headers.at("cache-control"), "no-store");
  const std::string text = text_of(pdf);
  EXPECT_NE(text.find("Dana Müller"), std::string::npos);
  EXPECT_NE(text.find(kExplanation), std::string::npos);

  Browser other = signed_in("other@example.com");
  const std::string theirs = text_of(get(other, kDownload));
  EXPECT_EQ(theirs.find("Müller"), std::string::npos);
  EXPECT_EQ(theirs.find(kExplanation), std::string::npos);

  // An ended session gets the sign-in form, not the form.
  time_->advance(31 * 60);
  const auto ended = get(dana, kDownload);
  EXPECT_EQ(ended.headers.at("content-type"), "text/html; charset=utf-8");
  EXPECT_TRUE(says(ended, "You were signed out"));
}

TEST_P(FormSharingOverHttps, TheDigitsAreSavedFromTheAccountPageOnlyAsAKeyedHash) {
  const UserId id = make_driver(false);
  Browser browser = signed_in();
  const auto page = get(browser, "/my-account/");
  EXPECT_TRUE(says(page, "save the last 4 digits of your Social Security number here first"));
  const std::string token = hidden_field(page.body, "form_token");
  const auto saved_digest = [&] {
    return db_->scalar("SELECT digest FROM ssn_check WHERE user_id = " + std::to_string(id));
  };

  // Without the session's form token nothing is stored; digits must be exactly four.
  EXPECT_EQ(
      post_as(browser, {{"action", "save-ssn"}, {"form_token", "x"}, {"ssn_last_four", "4821"}})
          .status,
      403);
  for (const char *bad : {"482", "48a1", "48210", ""}) {
    const auto res =
        post_as(browser, {{"action", "save-ssn"}, {"form_token", token}, {"ssn_last_four", bad}});
    EXPECT_TRUE(says(res, "Enter exactly 4 digits")) << bad;
  }
  EXPECT_EQ(saved_digest(), "");
  EXPECT_EQ(share(id), "");

  const auto saved = post_as(
      browser, {{"action", "save-ssn"}, {"form_token", token}, {"ssn_last_four", kSsnDigits}});
  EXPECT_EQ(saved.status, 200);
  EXPECT_TRUE(says(saved, "Saved."));
  EXPECT_TRUE(says(saved, "are saved"));
  EXPECT_FALSE(says(saved, kSsnDigits));
  EXPECT_EQ(saved_digest(), ssn_digest(*settings_.share_key, id, kSsnDigits));
  EXPECT_EQ(saved_digest().size(), 64u);

  EXPECT_EQ(share(id, "4822"), "");
  EXPECT_EQ(share(id).size(), 9u);
}

// The digits as a value of their own in a line: not inside a longer number (a duration, a
// time).
bool holds_digits(const std::string &line, const std::string &digits) {
  return std::regex_search(line, std::regex("(^|[^0-9.])" + digits + "([^0-9]|$)"));
}

TEST_P(FormSharingOverHttps, TheDigitsAndTheCodesStayOutOfTheLogsAndTheDatabase) {
  const UserId id = make_driver(false);
  Browser browser = signed_in();
  const std::string token = hidden_field(get(browser, "/my-account/").body, "form_token");
  post_as(browser, {{"action", "save-ssn"}, {"form_token", token}, {"ssn_last_four", kSsnDigits}});
  EXPECT_EQ(share(id, "1234"), "");
  const std::string cme = share(id), mc = share(id, kSsnDigits, "share_with_mc");
  ASSERT_EQ(cme.size(), 9u);
  text_of(enter_code(cme));
  enter_code("WRNG-CODE");
  stop();

  const std::string canonical = cme.substr(0, 4) + cme.substr(5);
  auto logs = lines(server_log_);
  const auto mail = lines(mail_log_);
  logs.insert(logs.end(), mail.begin(), mail.end());
  EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string &l) {
    return l.find("op=share_with_cme status=200") != std::string::npos;
  }));
  for (const std::string &line : logs) {
    for (const std::string &digits : {std::string(kSsnDigits), std::string("1234")})
      EXPECT_FALSE(holds_digits(line, digits)) << line;
    for (const std::string &secret : {cme, mc, canonical, std::string("WRNG")})
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }

  // Hashes only where the codes and the digits are kept; nothing of them in the texts.
  const auto conn = db_->connect();
  for (const char *statement :
       {"SELECT code_hash FROM access_code", "SELECT digest FROM ssn_check"})
    for (const auto &row : conn->query(statement)) {
      const std::string kept = row.text(0);
      EXPECT_TRUE(std::regex_match(kept, std::regex("[0-9a-f]{64}"))) << kept;
      EXPECT_NE(kept, kSsnDigits);
    }
  EXPECT_EQ(std::stoi(db_->scalar("SELECT count(*) FROM access_code")), 2);
  for (const char *statement :
       {"SELECT value FROM exam_field", "SELECT value FROM exam_field_change",
        "SELECT subject || body FROM outbox_email", "SELECT audience FROM access_code"})
    for (const auto &row : conn->query(statement)) {
      const std::string text = row.text(0);
      EXPECT_FALSE(holds_digits(text, kSsnDigits)) << statement << ": " << text;
      for (const std::string &secret : {cme, mc, canonical})
        EXPECT_EQ(text.find(secret), std::string::npos) << statement;
    }
}

} // namespace
} // namespace cvn::service::website_tests
