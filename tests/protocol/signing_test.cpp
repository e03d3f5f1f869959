// Canonical texts, value texts and request hashes of ordinary (unstripped) calls.
// Expected digests were computed outside this code with sha256sum.
#include "net/protocol/signing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace cvn::protocol {
namespace {

constexpr std::string_view kConstant = "Kx7#corvane-signing";
constexpr std::string_view kDevice = "3f9a0c1e7b2d4a6c8e0f1a3b5c7d9e"; // 30 characters

const Operation &op(std::string_view name) {
  const Operation *o = find_operation(name);
  if (!o) throw std::logic_error("no such operation");
  return *o;
}

std::string with_constant(std::string_view canonical) {
  return std::string(kConstant) + std::string(canonical) + std::string(kConstant);
}

TEST(Sha256, KnownDigestsInLowerCaseHex) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Each call: its canonical text exactly, and the digest of constant + text + constant.
struct SignedCall {
  std::string_view op;
  std::vector<std::string> values;
  std::string canonical;
  std::string_view hash;
};

class SignedCalls : public testing::TestWithParam<SignedCall> {};

TEST_P(SignedCalls, CanonicalTextAndHash) {
  const auto &c = GetParam();
  const std::string canonical = canonical_text(op(c.op), c.values, kDevice);
  EXPECT_EQ(canonical, c.canonical);
  EXPECT_EQ(generate_hash(kConstant, canonical), c.hash);
  // Hashing the pieces one by one must equal hashing the joined bytes.
  EXPECT_EQ(sha256_hex(with_constant(canonical)), c.hash);
}

const std::string kTail = "device_id:" + std::string(kDevice);

INSTANTIATE_TEST_SUITE_P(
    Vectors, SignedCalls,
    testing::Values(
        // No own arguments: only the device and the client type are signed.
        SignedCall{"get_eula",
                   {},
                   kTail + "app_type:cvn-android",
                   "4e196104ed821c1515d1b11d93668c4fe6e85cf7cd454b7b296e5827cdcfdadf"},
        SignedCall{"get_security_questions",
                   {},
                   kTail + "app_type:cvn-android",
                   "4e196104ed821c1515d1b11d93668c4fe6e85cf7cd454b7b296e5827cdcfdadf"},
        SignedCall{"logout",
                   {"42"},
                   "user_id:42" + kTail + "app_type:cvn-android",
                   "2f61cfbb4a84b9ed573838f312c41c6af883cfaad1e92dfc625fd795c22f4890"},
        // A colon and the name of another key inside a value stand as typed.
        SignedCall{"login",
                   {"ann", "pa:ss password:x"},
                   "username:annpassword:pa:ss password:x" + kTail + "app_type:cvn-android",
                   "a0c8cd2049cf67bf3d8bd51b281882e6597770172e02da5994c629f2f6abb78a"},
        // The one account call signed as the iPhone client.
        SignedCall{"update_password",
                   {"ann@example.com", "old-Pass1", "N3w:password"},
                   "email:ann@example.compassword:old-Pass1new_password:N3w:password" + kTail +
                       "app_type:cvn-iphone",
                   "3dad241fa8f845b04b31869a9bd70d396fc48ec9946a65d329daee16438acb5f"},
        // Non-ASCII text is hashed over its UTF-8 bytes; the Latin-1 rendering of the
        // same text hashes to d2baa95c0bf6..., which must not come out.
        SignedCall{"register",
                   {"Jos\u00e9 N\u00fa\u00f1ez", "jn@example.com", "pw"},
                   "name:Jos\u00e9 N\u00fa\u00f1ezemail:jn@example.compassword:pw" + kTail +
                       "app_type:cvn-android",
                   "4d2569db85e5540cd9efd1b2efdfd54232e6a37877104ef6fb9956d576264a92"}));

TEST(CanonicalText, NonAsciiIsHashedAsUtf8NotLatin1) {
  const std::string latin1 = "Jos\xe9 N\xfa\xf1"
                             "ez";
  const auto &reg = op("register");
  const auto utf8_hash = generate_hash(
      kConstant,
      canonical_text(reg, {"Jos\u00e9 N\u00fa\u00f1ez", "jn@example.com", "pw"}, kDevice));
  const auto latin1_hash =
      generate_hash(kConstant, canonical_text(reg, {latin1, "jn@example.com", "pw"}, kDevice));
  EXPECT_EQ(latin1_hash, "d2baa95c0bf676719594b4e7336d1c930a6de844c277b5b50715fd1699515b9f");
  EXPECT_NE(utf8_hash, latin1_hash);
}

TEST(CanonicalText, ValuesAreNotTrimmedOrEscaped) {
  const auto text = canonical_text(op("login"), {" ann ", "a\"b\\c\n"}, kDevice);
  EXPECT_EQ(text, "username: ann password:a\"b\\c\n" + kTail + "app_type:cvn-android");
}

TEST(CanonicalText, RejectsWrongArgumentCount) {
  EXPECT_THROW(canonical_text(op("logout"), {}, kDevice), std::invalid_argument);
  EXPECT_THROW(canonical_text(op("get_eula"), {"x"}, kDevice), std::invalid_argument);
  EXPECT_THROW(canonical_text_of(op("login"), {amf::Value("ann")}, kDevice), std::invalid_argument);
}

TEST(CanonicalTextOf, AgreesWithTextFormsOfTheValues) {
  const auto &cme = op("get_cme_list");
  const std::vector<amf::Value> values = {41.8781, -87.6298, std::int32_t{2}};
  const auto text = canonical_text_of(cme, values, kDevice);
  EXPECT_EQ(text, "lat:41.8781long:-87.6298page:2" + kTail + "app_type:cvn-iphone");
  EXPECT_EQ(request_hash(kConstant, cme, values, kDevice), generate_hash(kConstant, text));
  // A whole double and an int32 sign alike.
  EXPECT_EQ(canonical_text_of(op("logout"), {42.0}, kDevice),
            canonical_text_of(op("logout"), {std::int32_t{42}}, kDevice));
}

TEST(RequestHash, EqualsHashOfCanonicalTextAcrossReusedBuffers) {
  // request_hash writes into a buffer kept between calls: a long text, then shorter
  // ones, must leave nothing behind, on both the scalar and the JSON writing paths.
  amf::Array long_details;
  long_details.dense.assign(40, amf::Value(std::string(2000, 'x')));
  amf::Object letter;
  letter.dynamic_members = {{"to", "dr@example.com"}};
  const std::vector<std::pair<const Operation *, std::vector<amf::Value>>> calls = {
      {&op("save_qa_data"), {"42", amf::Array{}, long_details, std::int32_t{1}}},
      {&op("logout"), {std::int32_t{42}}},
      {&op("email_form_link"), {"42", letter}},
      {&op("get_eula"), {}},
      {&op("save_qa_data"), {"42", amf::Array{}, amf::Array{}, std::int32_t{0}}},
  };
  for (const auto &[o, values] : calls) {
    SCOPED_TRACE(std::string(o->name));
    EXPECT_EQ(request_hash(kConstant, *o, values, kDevice),
              generate_hash(kConstant, canonical_text_of(*o, values, kDevice)));
  }
  EXPECT_EQ(canonical_text_of(op("email_form_link"), calls[2].second, kDevice),
            R"(user_id:42user_email:{"to":"dr@example.com"})" + kTail + "app_type:cvn-iphone");
}

TEST(NumberText, ShortestDigitsInPlainDecimalsWithinRangeExponentOutside) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::pair<double, std::string>> cases = {
      {42, "42"},
      {-3, "-3"},
      {0, "0"},
      {-0.0, "0"},
      {100, "100"},
      {2.5, "2.5"},
      {-87.6298, "-87.6298"},
      {0.1, "0.1"},
      {0.3, "0.3"},
      {1.0 / 3, "0.3333333333333333"},
      {0.0001, "0.0001"},
      {-0.0001, "-0.0001"},
      {0.000001234, "0.000001234"},
      {9007199254740992.0, "9007199254740992"},   // 2^53
      {-9007199254740992.0, "-9007199254740992"}, // -2^53
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"}, // zeros after the shortest digits
      {999999999999999868928.0, "999999999999999900000"}, // the largest double below 1e21
      {1e21, "1e+21"},
      {1.5e21, "1.5e+21"},
      {-1.5e300, "-1.5e+300"},
      {1e-7, "0.0000001"},
      {-1.2345e-7, "-0.00000012345"},
      {9.99e-8, "9.99e-8"},
      {1e-8, "1e-8"},
      {5e-324, "5e-324"},
      {2.2250738585072014e-308, "2.2250738585072014e-308"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::nan(""), "NaN"},
      {inf, "Infinity"},
      {-inf, "-Infinity"},
  };
  for (const auto &[d, text] : cases) {
    EXPECT_EQ(number_text(d), text) << text;
    if (std::isfinite(d)) {
      EXPECT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
    }
  }
}

TEST(NumberText, DoubleArgumentsSignInPlainDecimals) {
  // The same text whether the number came as a double or was already text, so a
  // peer that rebuilds the text from the decoded double computes the same hash.
  const Operation &o = op("logout");
  EXPECT_EQ(canonical_text_of(o, {0.0001}, kDevice), canonical_text(o, {"0.0001"}, kDevice));
  EXPECT_EQ(request_hash(kConstant, o, {1e20}, kDevice),
            generate_hash(kConstant, canonical_text(o, {"100000000000000000000"}, kDevice)));
  EXPECT_EQ(value_text(amf::Date{0.5}), "0.5");
}

amf::Array array_of(std::vector<amf::Value> dense,
                    std::vector<std::pair<std::string, amf::Value>> assoc = {}) {
  amf::Array a;
  a.dense = std::move(dense);
  a.associative = std::move(assoc);
  return a;
}

TEST(ValueText, EachKindOfValue) {
  amf::Object obj;
  obj.sealed = {{"id", std::int32_t{7}}};
  obj.dynamic_members = {{"note", "say \"hi\""}, {"gone", amf::Null{}}};
  const std::vector<std::pair<amf::Value, std::string>> cases = {
      {"as typed: \"x\"\n", "as typed: \"x\"\n"},
      {std::int32_t{-12}, "-12"},
      {2.5, "2.5"},
      {100.0, "100"},
      {true, "true"},
      {false, "false"},
      {amf::Null{}, ""},
      {amf::Undefined{}, ""},
      {amf::Date{1700000000000.0}, "1700000000000"},
      // Arrays give their dense part only.
      {array_of({std::int32_t{1}, "a", 0.5, amf::Null{}}, {{"extra", "dropped"}}),
       R"([1,"a",0.5,null])"},
      {array_of({array_of({}), std::nan("")}), "[[],null]"},
      {obj, R"({"id":7,"note":"say \"hi\"","gone":null})"},
      {amf::ByteArray{{0, 255}}, "[0,255]"},
  };
  for (const auto &[v, text] : cases)
    EXPECT_EQ(value_text(v), text) << text;
}

TEST(HashesEqual, ComparesWholeValues) {
  const std::string h = "2f61cfbb4a84b9ed573838f312c41c6af883cfaad1e92dfc625fd795c22f4890";
  std::string last = h;
  last.back() = '1';
  std::string first = h;
  first.front() = '3';
  EXPECT_TRUE(hashes_equal(h, h));
  EXPECT_TRUE(hashes_equal("", ""));
  EXPECT_FALSE(hashes_equal(h, last));
  EXPECT_FALSE(hashes_equal(h, first));
  EXPECT_FALSE(hashes_equal(h, h.substr(0, 63)));
  EXPECT_FALSE(hashes_equal(h, h + "0"));
  EXPECT_FALSE(hashes_equal("", h));
}

} // namespace
} // namespace cvn::protocol
