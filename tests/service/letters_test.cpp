// Clearance letters through the gateway, on both engines: the catalogue by category, and a
// letter mailed as a PDF only to a signed-in member or buyer, at the account's own address.
#include "accounts_fixture.h"

#include <cstdio>

namespace cvn::service::account_tests {
namespace {

constexpr const char *kEmail = "letters@example.com";

std::string base64_decode(std::string_view text) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else
      continue; // line ends and padding
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    if ((count += 6) >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

class LettersTest : public RegisteredUserTest {
protected:
  LettersTest() : RegisteredUserTest(kEmail) {}
  void set_member(bool on) {
    storage().transaction([&](UnitOfWork &u) { u.accounts().set_plus_member(user(), on); });
  }
  void buy(const std::string &product) {
    storage().transaction([&](UnitOfWork &u) {
      u.purchases().record({user(), product, "order-" + product, time_->now()});
    });
  }
  amf::Message send_letter(const std::string &email, const std::string &product,
                           const std::string &device = fixture::kTestDevice) {
    return send("send_clearance_letter", {amf::Value(email), amf::Value(product)}, device);
  }
  // The messages in the Maildir that carry a letter.
  std::vector<std::string> letter_mails() const {
    std::vector<std::string> out;
    for (const std::string &m : mail_files())
      if (m.find("multipart/mixed") != std::string::npos) out.push_back(m);
    return out;
  }
  std::string letter_text(const std::string &message) {
    const std::string marker = "Content-Transfer-Encoding: base64\r\n";
    const auto part = message.find(marker);
    EXPECT_NE(part, std::string::npos) << message.substr(0, 2000);
    if (part == std::string::npos) return {};
    const auto body = message.find("\r\n\r\n", part) + 4;
    const auto end = message.find("\r\n--=_", body);
    const std::string pdf = base64_decode(message.substr(body, end - body));
    EXPECT_TRUE(pdf.starts_with("%PDF-"));
    return fixture::pdf_text(pdf, dir_.path());
  }
};
INSTANTIATE_TEST_SUITE_P(Engines, LettersTest, fixture::kEngines, fixture::engine_name);

std::vector<int> product_ids(const amf::Value &reply) {
  std::vector<int> ids;
  const auto *letters = reply.member("letters");
  if (!letters || !letters->get<amf::Array>()) return ids;
  for (const amf::Value &row : letters->get<amf::Array>()->dense)
    ids.push_back(*row.member("product_id")->get<std::int32_t>());
  return ids;
}

TEST_P(LettersTest, EachCategoryListsItsLettersAndAnUnknownOneNone) {
  const amf::Value sleep = result("get_clearance_letters", {amf::Value(std::int32_t{9})});
  const auto &rows = sleep.member("letters")->get<amf::Array>()->dense;
  ASSERT_FALSE(rows.empty());
  const amf::Value &first = rows.front();
  EXPECT_EQ(text_member(first, "title"), "Pneumothorax (collapsed lung)");
  EXPECT_EQ(text_member(first, "model_number"), "CVN-CL-020");
  const std::vector<int> respiratory = product_ids(sleep);
  EXPECT_NE(std::find(respiratory.begin(), respiratory.end(), 25), respiratory.end())
      << "sleep apnea";
  EXPECT_NE(std::find(respiratory.begin(), respiratory.end(), 40), respiratory.end())
      << "asthma, which the app does not sell";

  // Every category the questionnaire opens has letters; an id sent as digits is the same.
  for (int category : {4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 18, 19, 20, 21, 22})
    EXPECT_FALSE(product_ids(result("get_clearance_letters", {amf::Value(category)})).empty())
        << category;
  EXPECT_EQ(product_ids(result("get_clearance_letters", {amf::Value("9")})), respiratory);
  for (const amf::Value &unknown : {amf::Value(std::int32_t{7}), amf::Value(std::int32_t{0}),
                                    amf::Value(std::int32_t{-3}), amf::Value(999999.0)})
    EXPECT_TRUE(product_ids(result("get_clearance_letters", {unknown})).empty());
  EXPECT_EQ(fault_code(send("get_clearance_letters", {amf::Value("nine")})), "bad_arguments");
}

TEST_P(LettersTest, AMemberGetsTheLetterAsAPdfAtTheAccountsOwnAddress) {
  result("save_personal", {amf::Value("Dana"), amf::Value("Q"), amf::Value("Driver"),
                           amf::Value(""), amf::Value(""), amf::Value(""), amf::Value(""),
                           amf::Value(""), amf::Value(""), amf::Value("1980-02-29 00:00:00"),
                           amf::Value(""), amf::Value(""), amf::Value(""), amf::Value(""), id_});
  set_member(true);
  // The address as typed in any case; the mail goes to it as registered.
  EXPECT_EQ(send_letter("LETTERS@Example.com", "sleepapnea2").target_uri, "/1/onResult");

  const auto mails = letter_mails();
  ASSERT_EQ(mails.size(), 1u);
  const std::string &m = mails[0];
  EXPECT_NE(m.find("\r\nTo: letters@example.com\r\n"), std::string::npos);
  EXPECT_NE(m.find("\r\nSubject: Your Corvane clearance letter: Sleep apnea\r\n"),
            std::string::npos);
  EXPECT_NE(
      m.find("Content-Type: application/pdf; name=\"corvane-clearance-letter-sleepapnea2.pdf\""),
      std::string::npos);
  EXPECT_NE(m.find("Content-Disposition: attachment; "
                   "filename=\"corvane-clearance-letter-sleepapnea2.pdf\""),
            std::string::npos);

  const std::string text = letter_text(m);
  for (const char *expected :
       {"Request for medical information", "Condition: Sleep apnea", "Patient: Dana Q Driver",
        "Date of birth: 1980-02-29", "January 15, 2027", "To the treating doctor",
        "with the dose and how often it is taken", "CPAP compliance report",
        "The sleep study result", "Signature", "Date", "Doctor's name",
        "The certified medical examiner decides", "does not promise any outcome"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin: " << text;
}

TEST_P(LettersTest, TheDiabetesLetterAsksForTheInsulinFormWhenInsulinIsUsed) {
  set_member(true);
  std::vector<amf::Value> codes(32, amf::Value(std::int32_t{0}));
  codes[12] = std::int32_t{1};
  std::vector<amf::Value> texts(32, amf::Value(""));
  const auto save = [&](std::int32_t insulin) {
    amf::Array answers, details;
    answers.dense = codes;
    details.dense = texts;
    result("save_qa_data", {id_, answers, details, amf::Value(insulin)});
  };
  save(2);
  ASSERT_EQ(send_letter(kEmail, "diabetes2").target_uri, "/1/onResult");
  save(1);
  ASSERT_EQ(send_letter(kEmail, "diabetes2").target_uri, "/1/onResult");
  const auto mails = letter_mails();
  ASSERT_EQ(mails.size(), 2u);
  // The Maildir's order is the outbox's: the first letter went before insulin was answered.
  const std::string without = letter_text(mails[0]), with = letter_text(mails[1]);
  EXPECT_EQ(without.find("assessment form"), std::string::npos) << without;
  EXPECT_NE(with.find("Because insulin is used: the treating clinician's assessment form"),
            std::string::npos)
      << with;
  for (const auto &t : {without, with})
    EXPECT_NE(t.find("A recent hemoglobin A1C result"), std::string::npos) << t;
}

TEST_P(LettersTest, ABuyerGetsWhatWasBoughtAndNothingElse) {
  buy("vision2");
  EXPECT_EQ(send_letter(kEmail, "vision2").target_uri, "/1/onResult");
  EXPECT_EQ(fault_code(send_letter(kEmail, "hypertension2")), "not_allowed");
  EXPECT_EQ(letter_mails().size(), 1u);
}

TEST_P(LettersTest, EveryOtherCallerIsRefusedAndNothingIsMailed) {
  register_user("other@example.com", kOtherDevice);
  set_member(true);
  struct Case {
    const char *why;
    std::string email, product, device, fault;
  };
  const std::vector<Case> cases = {
      {"a device with no session of the account", kEmail, "vision2", "device-unknown-0001",
       "not_signed_in"},
      {"another account's device naming this address", kEmail, "vision2", kOtherDevice,
       "not_signed_in"},
      {"an address no account has", "nobody@example.com", "vision2", fixture::kTestDevice,
       "not_signed_in"},
      {"an empty address", "", "vision2", fixture::kTestDevice, "not_signed_in"},
      {"a product the store does not sell", kEmail, "letterangina", fixture::kTestDevice,
       "bad_arguments"},
      {"the other account, no member, asking for its own letter", "other@example.com", "vision2",
       kOtherDevice, "not_allowed"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(fault_code(send_letter(c.email, c.product, c.device)), c.fault) << c.why;
  EXPECT_EQ(
      fault_code(send("send_clearance_letter", {amf::Value(kEmail), amf::Value(std::int32_t{32})})),
      "bad_arguments");

  // Signed out, or idle past the session's end: refused too.
  time_->advance(kIdle);
  EXPECT_EQ(fault_code(send_letter(kEmail, "vision2")), "not_signed_in");
  EXPECT_TRUE(letter_mails().empty());
}

TEST_P(LettersTest, AnAddressGetsAtMostTenLettersAnHour) {
  set_member(true);
  for (int i = 0; i < 10; ++i)
    ASSERT_EQ(send_letter(kEmail, "vision2").target_uri, "/1/onResult") << i;
  EXPECT_EQ(fault_code(send_letter(kEmail, "vision2")), "too_many_letters");
  // Letters do not use up the verification codes of the address.
  EXPECT_EQ(send("send_verification_email", {id_}).target_uri, "/1/onResult");
  time_->advance(1200);
  result("login", {amf::Value(kEmail), amf::Value(std::string(kPassword))});
  time_->advance(1200);
  result("login", {amf::Value(kEmail), amf::Value(std::string(kPassword))});
  time_->advance(1201);
  EXPECT_EQ(send_letter(kEmail, "vision2").target_uri, "/1/onResult");
}

} // namespace
} // namespace cvn::service::account_tests
