// The health questionnaire through the real gateway, on both engines: its signature over the
// stripped text, the shape of what it takes, and the lists the login record gives back.
#include "accounts_fixture.h"

#include "net/protocol/signing.h"

namespace cvn::service::account_tests {
namespace {

// What one save carries: every answer not answered, every explanation empty, unless set.
struct Answers {
  std::vector<amf::Value> codes = std::vector<amf::Value>(32, amf::Value(std::int32_t{0}));
  std::vector<amf::Value> texts = std::vector<amf::Value>(32, amf::Value(""));
  amf::Value insulin = std::int32_t{0};
};

class QuestionnaireTest : public AccountsTest {
protected:
  void SetUp() override {
    AccountsTest::SetUp();
    if (!db_) return;
    id_ = register_user("qa@example.com");
  }
  std::vector<amf::Value> args(const Answers &a) const {
    amf::Array codes, texts;
    codes.dense = a.codes;
    texts.dense = a.texts;
    return {id_, amf::Value(std::move(codes)), amf::Value(std::move(texts)), a.insulin};
  }
  amf::Value login() {
    return result("login", {amf::Value("qa@example.com"), amf::Value(std::string(kPassword))});
  }

  amf::Value id_;
};
INSTANTIATE_TEST_SUITE_P(Engines, QuestionnaireTest, fixture::kEngines, fixture::engine_name);

// The texts a driver may type, and the signed text they give: keys run into their values,
// white space, quotes, brackets, colons, slashes, question marks and hyphens gone, and each
// backslash-n or backslash-r pair of the JSON with them; a quote leaves its escaping
// backslash, a tab its "\t".
Answers typed_answers() {
  Answers a;
  a.codes[0] = std::int32_t{1};
  a.codes[1] = std::int32_t{2};
  a.codes[2] = std::int32_t{3};
  a.texts[0] = R"(Said "no")";
  a.texts[1] = R"(C:\new)";
  a.texts[2] = "line1\nline2\r\n\ttab";
  a.texts[3] = "caf\u00e9 \u2013 na\u00efve \u2615";
  a.texts[4] = "it's [a] {b}? a/b-c, d.";
  a.insulin = std::int32_t{1};
  return a;
}

std::string typed_answers_signed_text() {
  std::string zeros;
  for (int i = 0; i < 29; ++i)
    zeros += ",0";
  return "user_id1answers1,2,3" + zeros + "answer_details" + R"(Said\no\,C\ew,line1line2\ttab,)" +
         "caf\u00e9\u2013na\u00efve\u2615" + ",itsababc,d." + std::string(27, ',') +
         "insulin_used1device_iddevice7f3a9capp_typecvnandroid";
}

TEST_P(QuestionnaireTest, SignedOverTheStrippedTextAsTheAppSignsIt) {
  ASSERT_EQ(fixture::kTestDevice, std::string("device-7f3a9c"));
  const std::string hash =
      protocol::generate_hash(fixture::kTestConstant, typed_answers_signed_text());
  const auto send_signed = [&](const Answers &a) {
    fixture::Call c = fixture::call("save_qa_data", args(a));
    c.hash = hash;
    amf::Packet reply = fixture::decode_reply(gateway_->handle(packet_of(c)).bytes);
    return reply.messages.at(0);
  };

  // Only white space differs: the same signed text, so the same hash stands.
  Answers spaced = typed_answers();
  spaced.texts[3] = "caf\u00e9   \u2013 na\u00efve\u2615 ";
  EXPECT_EQ(send_signed(spaced).target_uri, "/1/onResult") << fault_code(send_signed(spaced));
  Answers typed = typed_answers();
  ASSERT_EQ(send_signed(typed).target_uri, "/1/onResult");

  // A full stop made a comma, a quote dropped, an answer changed: refused, nothing stored.
  Answers comma = typed, unquoted = typed, other_answer = typed;
  comma.texts[4] = "it's [a] {b}? a/b-c, d,";
  unquoted.texts[0] = "Said no";
  other_answer.codes[3] = std::int32_t{2};
  for (const Answers *altered : {&comma, &unquoted, &other_answer})
    EXPECT_EQ(fault_code(send_signed(*altered)), "bad_signature");

  // The record keeps the texts as typed, not as signed.
  const amf::Value record = login();
  const auto &details = record.member("answer_details")->get<amf::Array>()->dense;
  ASSERT_EQ(details.size(), 32u);
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(details[i], typed.texts[i]) << i;
  const auto &codes = record.member("answers")->get<amf::Array>()->dense;
  ASSERT_EQ(codes.size(), 32u);
  EXPECT_EQ(codes[0], amf::Value(std::int32_t{1}));
  EXPECT_EQ(codes[2], amf::Value(std::int32_t{3}));
  EXPECT_EQ(codes[3], amf::Value(std::int32_t{0}));
  EXPECT_EQ(*record.member("insulin_used"), amf::Value(std::int32_t{1}));
}

TEST_P(QuestionnaireTest, ANewAccountHasEmptyListsAndEachSaveIsKeptInTheHistory) {
  const amf::Value fresh = login();
  EXPECT_TRUE(fresh.member("answers")->get<amf::Array>()->dense.empty());
  EXPECT_TRUE(fresh.member("answer_details")->get<amf::Array>()->dense.empty());
  EXPECT_EQ(fresh.member("insulin_used"), nullptr);

  Answers a;
  a.codes[12] = 1.0; // a whole double is a number too
  EXPECT_EQ(*result("save_qa_data", args(a)).get<bool>(), true);
  a.codes[12] = std::int32_t{2};
  a.texts[12] = "Type 2, metformin 500 mg twice a day.";
  result("save_qa_data", args(a));
  const auto history = storage().read(
      [&](UnitOfWork &u) { return u.exam_data().history(*id_.get<std::int32_t>()); });
  std::vector<std::string> changed;
  for (const FieldChange &c : history)
    changed.push_back(c.operation + " " + c.field);
  EXPECT_EQ(changed,
            (std::vector<std::string>{"save_qa_data answer_details", "save_qa_data answers",
                                      "save_qa_data insulin_used", "save_qa_data answer_details",
                                      "save_qa_data answers"}));
  EXPECT_EQ(history.back().value.substr(0, 28), "[0,0,0,0,0,0,0,0,0,0,0,0,2,0");
}

TEST_P(QuestionnaireTest, ABadValueIsAnInvalidFieldFaultNamingItAndStoresNothing) {
  const std::string long_text(5001, 'x');
  struct Case {
    const char *why;
    std::function<void(Answers &)> spoil;
    const char *field;
  };
  const std::vector<Case> cases = {
      {"31 answers", [](Answers &a) { a.codes.pop_back(); }, "answers"},
      {"33 answers", [](Answers &a) { a.codes.emplace_back(std::int32_t{0}); }, "answers"},
      {"a code of 4", [](Answers &a) { a.codes[5] = std::int32_t{4}; }, "answers"},
      {"a negative code", [](Answers &a) { a.codes[5] = std::int32_t{-1}; }, "answers"},
      {"a fraction", [](Answers &a) { a.codes[5] = 1.5; }, "answers"},
      {"a code as text", [](Answers &a) { a.codes[5] = amf::Value("1"); }, "answers"},
      {"no code", [](Answers &a) { a.codes[5] = amf::Value(amf::Null{}); }, "answers"},
      {"31 texts", [](Answers &a) { a.texts.pop_back(); }, "answer_details"},
      {"a number for a text", [](Answers &a) { a.texts[0] = std::int32_t{1}; }, "answer_details"},
      {"a text over 5000 bytes", [&](Answers &a) { a.texts[0] = long_text; }, "answer_details"},
      {"a control character", [](Answers &a) { a.texts[0] = "bell\x07"; }, "answer_details"},
      {"insulin 4", [](Answers &a) { a.insulin = std::int32_t{4}; }, "insulin_used"},
      {"insulin as text", [](Answers &a) { a.insulin = amf::Value("1"); }, "insulin_used"},
  };
  for (const Case &c : cases) {
    Answers a;
    c.spoil(a);
    const amf::Message m = send("save_qa_data", args(a));
    EXPECT_EQ(fault_code(m), "invalid_field") << c.why;
    EXPECT_EQ(text_member(m.body, "faultDetail"), c.field) << c.why;
  }
  // Lists that are not lists at all.
  std::vector<amf::Value> not_lists = args(Answers{});
  not_lists[1] = amf::Value("0,0,0");
  EXPECT_EQ(text_member(send("save_qa_data", not_lists).body, "faultDetail"), "answers");

  // Line breaks, tabs and a text of exactly 5000 bytes are fine.
  Answers fine;
  fine.texts[0] = "a\r\n\tb";
  fine.texts[1] = std::string(5000, 'y');
  EXPECT_EQ(send("save_qa_data", args(fine)).target_uri, "/1/onResult");
  const auto history = storage().read(
      [&](UnitOfWork &u) { return u.exam_data().history(*id_.get<std::int32_t>()); });
  EXPECT_EQ(history.size(), 3u) << "only the good save was stored";
}

TEST_P(QuestionnaireTest, OnlyTheSignedInDeviceMaySave) {
  EXPECT_EQ(fault_code(send("save_qa_data", args(Answers{}), kOtherDevice)), "not_signed_in");
}

} // namespace
} // namespace cvn::service::account_tests
