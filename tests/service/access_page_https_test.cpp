// The access page through the real HTTPS server, on both engines: an examiner or a carrier
// enters the driver's access code (in any case, with or without its hyphen) and gets the
// form as a PDF, once and within the code's hour; wrong codes are throttled per address.
#include "share_flow.h"

namespace cvn::service::website_tests {
namespace {

bool says(const fixture::RawResponse &res, const std::string &text) {
  return res.body.find(text) != std::string::npos;
}

// The code as someone might type it: small letters, a space for the hyphen.
std::string typed(std::string code) {
  for (char &c : code)
    c = c == '-' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return " " + code + " ";
}

using AccessPageOverHttps = SharingOverHttps;
INSTANTIATE_TEST_SUITE_P(Engines, AccessPageOverHttps, fixture::kEngines, fixture::engine_name);

TEST_P(AccessPageOverHttps, ACodeGivesTheDriversFormAsAPdfOnce) {
  const UserId id = make_driver();
  const auto page = exchange(request("GET", "/access/"));
  EXPECT_EQ(page.status, 200);
  EXPECT_TRUE(says(page, "name=\"code\""));

  const std::string code = share(id);
  ASSERT_EQ(code.size(), 9u);
  const auto pdf = enter_code(typed(code));
  EXPECT_EQ(pdf.headers.at("content-disposition"),
            "attachment; filename=\"corvane-medical-examination-report.pdf\"");
  EXPECT_EQ(pdf.headers.at("cache-control"), "no-store");
  const std::string text = text_of(pdf);
  for (const char *expected :
       {"Dana Müller", "D1234-5678", "Lisinopril 10 mg", kExplanation, "Seizures or epilepsy Yes"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in: " << text;

  const auto again = enter_code(code);
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.headers.at("content-type"), "text/html; charset=utf-8");
  EXPECT_TRUE(says(again, "already been used")) << again.body;
}

TEST_P(AccessPageOverHttps, ACodeWorksForItsHourAndThenSaysItHasExpired) {
  const UserId id = make_driver();
  const std::string early = share(id), late = share(id, kSsnDigits, "share_with_mc");
  time_->advance(3599);
  EXPECT_TRUE(text_of(enter_code(early)).find("Dana Müller") != std::string::npos);
  time_->advance(1);
  const auto expired = enter_code(late);
  EXPECT_EQ(expired.status, 200);
  EXPECT_TRUE(says(expired, "has expired")) << expired.body;
}

TEST_P(AccessPageOverHttps, WrongCodesAreThrottledPerClientAddress) {
  const UserId id = make_driver();
  const std::string code = share(id);
  const std::string wrong[] = {"ABCD-EFGH", "",          "0O1I-L000", "ABCD-EFG",  "ABCDEFGHJ",
                               "<b>x</b>",  "abcd-efgh", "ZZZZ ZZZZ", "2345-6789", "QQQQ-QQQQ"};
  for (const std::string &w : wrong) {
    const auto res = enter_code(w, "127.0.0.2");
    EXPECT_EQ(res.status, 200) << w;
    EXPECT_TRUE(says(res, "not right")) << w;
  }
  // Past ten wrong codes the address is refused, the right code too.
  const auto refused = enter_code(code, "127.0.0.2");
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.headers.at("retry-after"), std::to_string(15 * 60));
  // Another address is not held back, and the code was not used up by the refusal.
  EXPECT_NE(text_of(enter_code(code, "127.0.0.3")).find(kExplanation), std::string::npos);
  time_->advance(15 * 60);
  EXPECT_TRUE(says(enter_code(code, "127.0.0.2"), "already been used"));
}

} // namespace
} // namespace cvn::service::website_tests
