// The questionnaire upload: compact JSON, the strip rule and the stripped hash.
#include "net/protocol/signing.h"
#include "net/protocol/text_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace cvn::protocol {
namespace {

using namespace std::string_literals;

constexpr std::string_view kConstant = "Kx7#corvane-signing";
constexpr std::string_view kDevice = "3f9a0c1e7b2d4a6c8e0f1a3b5c7d9e";

const Operation &qa_op() {
  return *find_operation("save_qa_data");
}

TEST(JsonString, EscapeTable) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", R"("")"},
      {"plain text, 500mg.", R"("plain text, 500mg.")"},
      {"a\"b", R"("a\"b")"},
      {"a\\b", R"("a\\b")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"\x01", R"("\u0001")"},
      {"\x0b", R"("\u000b")"},
      {"\x1f", R"("\u001f")"},
      {"a\0b"s, R"("a\u0000b")"},
      // Not escaped: DEL, the solidus, non-ASCII, line and paragraph separators.
      {"\x7f", "\"\x7f\""},
      {"a/b", R"("a/b")"},
      {"caf\u00e9 \u2028\u2029 \U0001F600", "\"caf\u00e9 \u2028\u2029 \U0001F600\""},
  };
  for (const auto &[in, out] : cases)
    EXPECT_EQ(json_string(in), out) << out;
}

TEST(JsonArrays, CompactWithoutWhiteSpace) {
  EXPECT_EQ(json_number_array({}), "[]");
  EXPECT_EQ(json_number_array({1, 0, 2.5, -3}), "[1,0,2.5,-3]");
  EXPECT_EQ(json_string_array({}), "[]");
  EXPECT_EQ(json_string_array({"a b", "", "q\""}), R"(["a b","","q\""])");
}

TEST(StripQaText, RuleTable) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a b\tc\nd\re\ff", "abcdef"},
      {R"("'[]{}:/?-)", ""},
      {"a,b.c_d;e!f=g+h", "a,b.c_d;e!f=g+h"}, // everything else stays
      {"caf\u00e9", "caf\u00e9"},
      {"\x0b", "\x0b"}, // vertical tab is not in the white-space set
      // Backslash pairs: only backslash-r and backslash-n go.
      {R"(a\nb\rc)", "abc"},
      {R"(\t)", R"(\t)"},
      {R"(\N\R\u000b)", R"(\N\R\u000b)"},
      {R"(\")", R"(\)"},    // the quote goes, its escaping backslash stays
      {R"(\\n)", R"(\)"},   // escaped backslash then n: the second backslash pairs with n
      {R"(\\\n)", R"(\\)"}, // two backslashes kept, the third pairs with n
      {R"(\\)", R"(\\)"},
      {"a\\", "a\\"}, // trailing backslash with nothing after it
      {R"(n\)", R"(n\)"},
      {R"(\-n)", R"(\n)"}, // removal does not make a new pair: the scan never looks back
  };
  for (const auto &[in, out] : cases)
    EXPECT_EQ(strip_qa_text(in), out) << in;
}

// Byte-by-byte statements of the two rules, to hold the word-at-a-time code to.
std::string reference_json_string(std::string_view in) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char ch : in) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      const char *named = c == '\b'   ? "b"
                          : c == '\f' ? "f"
                          : c == '\n' ? "n"
                          : c == '\r' ? "r"
                          : c == '\t' ? "t"
                                      : nullptr;
      out += named ? "\\"s + named : "\\u00"s + kHex[c >> 4] + kHex[c & 0xf];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string reference_strip(std::string_view in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\\' && i + 1 < in.size() && (in[i + 1] == 'n' || in[i + 1] == 'r')) {
      ++i;
      continue;
    }
    if (std::string_view(" \t\n\r\f\"'[]{}:/?-").find(in[i]) == std::string_view::npos)
      out += in[i];
  }
  return out;
}

// The fast paths take eight bytes at a time: put each special byte, and each
// backslash pair, at every offset of texts around those word sizes.
TEST(TextRules, SpecialBytesAtEveryOffset) {
  const std::vector<std::string> specials = {"\"", "\\",  "\x01", "\x1f", "\n",       " ",
                                             "-",  "\\n", "\\r",  "\\t",  "\xc3\xa9", "\x7f"};
  for (const auto &special : specials)
    for (std::size_t len = 0; len <= 26; ++len)
      for (std::size_t at = 0; at <= len; ++at) {
        std::string text(len, 'a');
        for (std::size_t i = 0; i < len; ++i)
          text[i] = static_cast<char>('a' + i % 26);
        text.insert(at, special);
        EXPECT_EQ(json_string(text), reference_json_string(text)) << text;
        EXPECT_EQ(strip_qa_text(text), reference_strip(text)) << text;
        // The signed text is stripped in place, after its JSON.
        const std::string json = json_string(text);
        EXPECT_EQ(strip_qa_text(json), reference_strip(json)) << json;
      }
}

// A 32-answer questionnaire, as the app uploads it.
struct Questionnaire {
  std::vector<double> answers;
  std::vector<std::string> details;

  Questionnaire() : answers(32, 0), details(32) {
    answers[3] = 1;
    answers[7] = 2;
    details[3] = "Type 2 diabetes, on metformin 500mg twice daily.";
    details[7] = "Knee surgery in 2019; fully recovered.";
  }

  amf::Value answers_value(bool as_strings) const {
    amf::Array a;
    for (double d : answers)
      a.dense.push_back(as_strings ? amf::Value(number_text(d)) : amf::Value(d));
    return a;
  }
  amf::Value details_value() const {
    amf::Array a;
    for (const auto &d : details)
      a.dense.push_back(d);
    return a;
  }
  std::vector<amf::Value> values(bool answers_as_strings = false) const {
    return {"1042", answers_value(answers_as_strings), details_value(), std::int32_t{0}};
  }
  std::string hash() const { return request_hash(kConstant, qa_op(), values(), kDevice); }
};

TEST(SaveQaData, HashVector) {
  // Stripped text written out by hand and hashed with sha256sum.
  amf::Array answers, details;
  answers.dense = {std::int32_t{1}, std::int32_t{0}};
  details.dense = {"Took it - daily.", ""};
  const std::vector<amf::Value> values = {"42", answers, details, std::int32_t{0}};
  const auto text = canonical_text_of(qa_op(), values, kDevice);
  EXPECT_EQ(text, "user_id42answers1,0answer_detailsTookitdaily.,insulin_used0device_id" +
                      std::string(kDevice) + "app_typecvnandroid");
  EXPECT_EQ(request_hash(kConstant, qa_op(), values, kDevice),
            "d6f5747697b147d93891948c47c7609b7eda0bddfd91e5bc7e78cd97a6242e93");
}

TEST(SaveQaData, TextPathAndValuePathAgree) {
  const Questionnaire q;
  const auto canonical = canonical_text(
      qa_op(), {"1042", json_number_array(q.answers), json_string_array(q.details), number_text(0)},
      kDevice);
  EXPECT_EQ(generate_hash(kConstant, strip_qa_text(canonical)), q.hash());
}

TEST(SaveQaData, AnswersAsNumbersOrStringsSignAlike) {
  const Questionnaire q;
  EXPECT_EQ(canonical_text_of(qa_op(), q.values(false), kDevice),
            canonical_text_of(qa_op(), q.values(true), kDevice));
}

TEST(SaveQaData, StrippedCharactersDoNotChangeTheHash) {
  const std::string base = Questionnaire().hash();
  for (std::string variant : {
           "Type 2  diabetes,  on metformin 500mg twice daily.",
           "Type 2 diabetes,\non metformin\r\n500mg twice daily.",
           "Type 2 diabetes, on 'metformin' 500mg twice daily.",
           "Type 2 diabetes, on [metformin] {500mg} twice daily.",
           "Type: 2 diabetes, on metformin 500mg twice/daily.",
           "Type 2 diabetes?, on metformin 500mg twice-daily.",
           "Type2diabetes,onmetformin500mgtwicedaily.",
       }) {
    Questionnaire q;
    q.details[3] = variant;
    EXPECT_EQ(q.hash(), base) << variant;
  }
}

TEST(SaveQaData, OtherCharactersChangeTheHash) {
  const std::string base = Questionnaire().hash();
  for (std::string variant : {
           "Type 2 diabetes on metformin 500mg twice daily.",      // comma dropped
           "Type 2 diabetes, on metformin 500mg twice daily",      // full stop dropped
           "Type 2 diabetes, on \"metformin\" 500mg twice daily.", // leaves \ behind
           "Type 2 diabetes, on metformin 500mg twice daily.\\n",  // typed backslash-n: "\" stays
           "type 2 diabetes, on metformin 500mg twice daily.",     // case
       }) {
    Questionnaire q;
    q.details[3] = variant;
    EXPECT_NE(q.hash(), base) << variant;
  }
  // Moving text from one explanation to the next moves a comma.
  Questionnaire moved;
  moved.details[4] = moved.details[3];
  moved.details[3].clear();
  EXPECT_NE(moved.hash(), base);
}

TEST(SaveQaData, EscapesLeaveTheirBackslashBehind) {
  Questionnaire q;
  q.details[0] = "said \"ok\"\tthen left";
  const auto text = canonical_text_of(qa_op(), q.values(), kDevice);
  EXPECT_NE(text.find(R"(answer_detailssaid\ok\\tthenleft,)"), std::string::npos) << text;
}

// The signed text is written stripped in one pass. It must be, byte for byte, the strip of
// the JSON canonical text that the text forms give (what the app's strings path signs).
std::string two_pass(const std::vector<amf::Value> &values, std::string_view device) {
  std::vector<std::string> texts;
  for (const amf::Value &v : values)
    texts.push_back(value_text(v));
  return strip_qa_text(canonical_text(qa_op(), texts, device));
}

// Texts with every byte the two rules treat apart, at every offset around the 8- and 64-byte
// steps of the writers.
std::vector<std::string> tricky_texts() {
  const std::vector<std::string> specials = {
      "\"", "\\",   "\\n",  "\\r",      "\\\\n", "\n", "\r",  "\t",  "\b",
      "\f", "\x01", "\x1f", "\x0b",     "\x7f",  " ",  "-",   ":",   "/",
      "?",  "'",    "[]{}", "\xc3\xa9", "\\\"",  "\\", "n\\", "\\\\"};
  std::vector<std::string> out = {""};
  for (const std::string &special : specials)
    for (std::size_t len : {0, 1, 7, 8, 9, 15, 16, 63, 64, 65, 100, 127, 128, 129})
      for (std::size_t at : {std::size_t{0}, len / 2, len}) {
        std::string text;
        for (std::size_t i = 0; i < len; ++i)
          text += static_cast<char>('a' + i % 26);
        text.insert(std::min(at, text.size()), special);
        out.push_back(text);
      }
  return out;
}

TEST(StrippedText, EachKernelIsTheStripOfTheJsonString) {
  for (const std::string &text : tricky_texts()) {
    const std::string expected = strip_qa_text(json_string(text));
    std::string buf(6 * text.size() + 64, '\0');
    EXPECT_EQ(std::string(buf.data(), detail::put_stripped_chars_scalar(buf.data(), text)),
              expected)
        << text;
    bool wide = false;
    char *end = detail::put_stripped_chars_wide_if_available(buf.data(), text, wide);
    if (wide) {
      EXPECT_EQ(std::string(buf.data(), end), expected) << text;
    }
    end = detail::put_stripped_raw_wide_if_available(buf.data(), text, wide);
    if (wide) {
      EXPECT_EQ(std::string(buf.data(), end), strip_qa_text(text)) << text;
    }
  }
}

TEST(StrippedText, OnePassEqualsStrippingTheJsonText) {
  const auto texts = tricky_texts();
  // Explanations of every tricky kind, 32 to a list, and the same texts as the values that
  // stand as they are (the user id, the insulin answer, the device id).
  for (std::size_t first = 0; first < texts.size(); first += 32) {
    amf::Array details;
    for (std::size_t i = first; i < first + 32 && i < texts.size(); ++i)
      details.dense.emplace_back(texts[i]);
    const std::vector<amf::Value> values = {texts[first], amf::Array{}, details, texts[first]};
    EXPECT_EQ(canonical_text_of(qa_op(), values, texts[first]), two_pass(values, texts[first]))
        << texts[first];
  }

  // Items of every kind, where a list holds them and as whole values.
  amf::Object object;
  object.dynamic_members = {{"a-b", "c:d"}, {"n\\", amf::Value(-2.5)}};
  amf::Array nested;
  nested.dense = {std::int32_t{-12}, amf::Value("x\\"), amf::Array{}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<amf::Value> items = {std::int32_t{0},
                                         std::int32_t{3},
                                         std::int32_t{9},
                                         std::int32_t{10},
                                         std::int32_t{-1},
                                         std::numeric_limits<std::int32_t>::min(),
                                         amf::Value(2.0),
                                         amf::Value(-0.5),
                                         amf::Value(-1.5e-9),
                                         amf::Value(nan),
                                         amf::Value(1e300),
                                         amf::Value(true),
                                         amf::Value(false),
                                         amf::Value(amf::Null{}),
                                         amf::Value(amf::Undefined{}),
                                         amf::Date{-86400000.0},
                                         amf::Date{nan},
                                         amf::ByteArray{{0, 45, 255}},
                                         object,
                                         nested,
                                         amf::Value(""),
                                         amf::Value("said \"no\" - \\n ok")};
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    amf::Array answers;
    for (int i = 0; i < 32; ++i)
      answers.dense.push_back(items[random() % items.size()]);
    const amf::Value whole = items[random() % items.size()];
    const std::vector<amf::Value> values = {whole, answers, amf::Array{}, whole};
    EXPECT_EQ(canonical_text_of(qa_op(), values, kDevice), two_pass(values, kDevice)) << round;
  }
}

TEST(StrippedText, TheKeysAreWhatTheStripKeeps) {
  // The one-pass writer puts the keys as they are.
  for (std::string_view key : qa_op().keys)
    EXPECT_EQ(strip_qa_text(key), key);
}

} // namespace
} // namespace cvn::protocol
