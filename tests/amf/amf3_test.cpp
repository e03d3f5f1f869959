// AMF3 values: exact wire bytes, references both ways, round trips.
#include "net/amf/amf_codec.h"
#include "tests/amf/sample_messages.h"
#include "tests/amf/test_util.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using cvn::amf_test::hex;
using cvn::amf_test::to_hex;

amf::Value dyn(std::initializer_list<std::pair<const char *, amf::Value>> m) {
  return cvn::amf_samples::dynamic_object(m);
}

// `bytes` is hex text with spaces for reading; `hex` turns it into the bytes to compare.
struct WireCase {
  const char *name;
  amf::Value value;
  const char *bytes;
};

// Each value encodes to exactly these bytes (references off) and decodes back to itself.
TEST(Amf3Wire, EachTypeEncodesToExactBytesAndBack) {
  amf::Object typed;
  typed.class_name = "P";
  typed.dynamic = false;
  typed.sealed = {{"x", std::int32_t(1)}};
  amf::Object mixed;
  mixed.class_name = "U";
  mixed.sealed = {{"id", std::int32_t(7)}};
  mixed.dynamic_members = {{"n", "z"}};
  amf::Array both;
  both.associative = {{"k", amf::Null{}}};
  both.dense = {true};

  // Lengths and counts carry a low 1 bit meaning "inline": "hi" has length 2, so 2 * 2 + 1 = 05.
  // Integers take 7 bits a byte, high bit set while more follow, but a fourth byte holds 8 bits,
  // which is why 2^21 is 80 C0 80 00. An object header is 3 for inline object and trait, plus 8 if
  // dynamic, plus 16 per sealed member: 0B, 13 and 1B below. In an array the dense count comes
  // first, then the associative pairs, an empty key (01) to end them, and the dense values.
  const WireCase cases[] = {
      {"undefined", amf::Undefined{}, "00"},
      {"null", amf::Null{}, "01"},
      {"false", false, "02"},
      {"true", true, "03"},
      {"int 0", std::int32_t(0), "04 00"},
      {"int 127", std::int32_t(127), "04 7F"},
      {"int 128", std::int32_t(128), "04 81 00"},
      {"int 16383", std::int32_t(16383), "04 FF 7F"},
      {"int 16384", std::int32_t(16384), "04 81 80 00"},
      {"int 2^21-1", std::int32_t((1 << 21) - 1), "04 FF FF 7F"},
      {"int 2^21", std::int32_t(1 << 21), "04 80 C0 80 00"},
      {"int 2^28-1", std::int32_t((1 << 28) - 1), "04 BF FF FF FF"},
      {"int -1", std::int32_t(-1), "04 FF FF FF FF"},
      {"int -2^28", std::int32_t(-(1 << 28)), "04 C0 80 80 00"},
      {"double 1.5", 1.5, "05 3F F8 00 00 00 00 00 00"},
      {"double -0", -0.0, "05 80 00 00 00 00 00 00 00"},
      {"empty string", "", "06 01"},
      {"string", "hi", "06 05 68 69"},
      {"utf-8 string", "\xC3\xA9", "06 05 C3 A9"},
      {"date", amf::Date{1.7e12}, "08 01 42 78 BC FE 56 80 00 00"},
      {"byte array", amf::ByteArray{{1, 2}}, "0C 05 01 02"},
      {"empty array", amf::Array{}, "09 01 01"},
      {"dense array", amf::Array{{std::int32_t(1), "a"}, {}}, "09 05 01 04 01 06 03 61"},
      {"dense+associative", both, "09 03 03 6B 01 01 03"},
      {"dynamic object", dyn({{"a", std::int32_t(1)}}), "0A 0B 01 03 61 04 01 01"},
      {"sealed typed object", typed, "0A 13 03 50 03 78 04 01"},
      {"sealed+dynamic", mixed, "0A 1B 03 55 05 69 64 04 07 03 6E 06 03 7A 01"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = amf::encode_amf3(c.value, false).value.value();
    EXPECT_EQ(to_hex(bytes), to_hex(hex(c.bytes)));
    const auto r = amf::decode_amf3(bytes);
    // Has to be fatal, because the next check dereferences the value.
    ASSERT_TRUE(r.ok()) << amf::error_text(r.error);
    EXPECT_EQ(*r.value, c.value);
    // The whole input was used, with nothing left over.
    EXPECT_EQ(r.offset, bytes.size());
  }
}

TEST(Amf3Wire, StringsOfEveryShortLengthAndCapacityCopyExactly) {
  // Short strings are copied in 16-byte blocks: lengths around that size, and a short
  // string in a large heap buffer, must come out byte for byte.
  amf::Array a;
  // The marker, the dense count and the empty key that ends the associative part. The 15 strings
  // keep the count in one byte; from 64 elements on it would take two.
  std::size_t expect = 3; // array header
  for (std::size_t n : {1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 31, 63, 64, 200}) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
      s += char('a' + (n + i) % 26);
    a.dense.emplace_back(s);
    // Marker, length and text. The length travels as 2n + 1, so 63 gives 127 and fits one byte,
    // while 64 gives 129 and needs two.
    expect += 1 + (n < 64 ? 1 : 2) + n;
  }
  std::string roomy = "xyz";
  roomy.reserve(100);
  a.dense.emplace_back(roomy);
  expect += 1 + 1 + 3;
  // All the strings differ, so there is nothing to reference and both modes must give the same
  // size.
  for (bool refs : {true, false}) {
    const auto b = amf::encode_amf3(a, refs).value.value();
    EXPECT_EQ(b.size(), expect);
    EXPECT_EQ(*amf::decode_amf3(b).value, amf::Value(a));
  }
}

TEST(Amf3Wire, IntegersOutsideTwentyNineBitsTravelAsDoubles) {
  // The 29-bit signed range is -2^28 to 2^28 - 1; the first two values lie one step outside it at
  // either end.
  const std::int32_t wide[] = {1 << 28, -(1 << 28) - 1, INT32_MAX, INT32_MIN};
  for (std::int32_t i : wide) {
    const auto bytes = amf::encode_amf3(amf::Value(i)).value.value();
    ASSERT_EQ(bytes.size(), 9u);
    EXPECT_EQ(bytes[0], 0x05);
    // The integer kind is not restored: the value comes back as a double, so a comparison with the
    // original integer value would be the wrong check.
    EXPECT_EQ(*amf::decode_amf3(bytes).value, amf::Value(double(i)));
  }
  // 2^28 as a big-endian double: the exponent field 41B is 1051, less the bias 1023 is 28, and the
  // fraction is zero.
  EXPECT_EQ(to_hex(amf::encode_amf3(amf::Value(std::int32_t(1 << 28))).value.value()),
            "05 41 B0 00 00 00 00 00 00");
}

// A double becomes an integer only if it is whole and in the 29-bit range, both ends included.
// Negative zero stays a double because an integer would lose its sign.
TEST(Amf3Wire, NumberHelpersPickTheKindAmf3Uses) {
  EXPECT_TRUE(amf::number(5.0).is<std::int32_t>());
  EXPECT_TRUE(amf::number(268435455.0).is<std::int32_t>());
  EXPECT_TRUE(amf::number(-268435456.0).is<std::int32_t>());
  EXPECT_TRUE(amf::number(268435456.0).is<double>());
  EXPECT_TRUE(amf::number(0.5).is<double>());
  EXPECT_TRUE(amf::number(-0.0).is<double>());
  EXPECT_TRUE(amf::number(NAN).is<double>());
  EXPECT_TRUE(amf::integer(-268435456).is<std::int32_t>());
  EXPECT_TRUE(amf::integer(std::int64_t(1) << 40).is<double>());
}

TEST(Amf3References, RepeatedStringsAndTraitsAreReferencedWhenAllowed) {
  amf::Array a;
  a.dense = {
      "abc", "abc", "", "", dyn({{"abc", std::int32_t(1)}}), dyn({{"abc", std::int32_t(2)}})};
  // The empty string never enters the table; the second object reuses the trait and
  // its key is a reference to the first string.
  EXPECT_EQ(to_hex(amf::encode_amf3(a, true).value.value()),
            "09 0D 01 06 07 61 62 63 06 00 06 01 06 01 "
            "0A 0B 01 00 04 01 01 0A 01 00 04 02 01");
  EXPECT_EQ(to_hex(amf::encode_amf3(a, false).value.value()),
            "09 0D 01 06 07 61 62 63 06 07 61 62 63 06 01 06 01 "
            "0A 0B 01 07 61 62 63 04 01 01 0A 0B 01 07 61 62 63 04 02 01");
  for (bool refs : {true, false})
    EXPECT_EQ(*amf::decode_amf3(amf::encode_amf3(a, refs).value.value()).value, amf::Value(a));
}

TEST(Amf3References, TraitReferenceNeedsTheSameClassFlagAndNames) {
  amf::Object p, q, r;
  p.class_name = q.class_name = r.class_name = "P";
  p.dynamic = q.dynamic = r.dynamic = false;
  p.sealed = {{"x", std::int32_t(1)}};
  q.sealed = {{"x", std::int32_t(2)}};
  r.sealed = {{"y", std::int32_t(3)}}; // other names: a trait of its own
  amf::Array a;
  a.dense = {p, q, r};
  // `q` shrinks to 0A 01 and its value, since a trait reference brings both the class and the name
  // x. `r` writes a new trait, but its class name is 00, a reference to "P". No 01 follows the
  // values because these objects have no dynamic part.
  EXPECT_EQ(to_hex(amf::encode_amf3(a, true).value.value()),
            "09 07 01 0A 13 03 50 03 78 04 01 0A 01 04 02 0A 13 00 03 79 04 03");
  EXPECT_EQ(*amf::decode_amf3(amf::encode_amf3(a, true).value.value()).value, amf::Value(a));
}

TEST(Amf3References, ObjectTraitDateAndStringReferencesFromAnotherWriterDecode) {
  // Nothing is encoded here, so the decoder is checked apart from this encoder's own choice of
  // references.
  const auto r = amf::decode_amf3(cvn::amf_samples::references_amf3());
  ASSERT_TRUE(r.ok()) << amf::error_text(r.error) << " at " << r.offset;
  EXPECT_EQ(*r.value, cvn::amf_samples::references_value());
}

TEST(Amf3RoundTrip, UserRecordWithAndWithoutReferences) {
  const amf::Value rec = cvn::amf_samples::user_record();
  const auto with = amf::encode_amf3(rec, true).value.value();
  const auto without = amf::encode_amf3(rec, false).value.value();
  // Strictly smaller, so the sample must repeat some string or trait; without repeats both forms
  // would have equal length.
  EXPECT_LT(with.size(), without.size());
  for (const auto *b : {&with, &without}) {
    const auto r = amf::decode_amf3(*b);
    ASSERT_TRUE(r.ok()) << amf::error_text(r.error) << " at " << r.offset;
    EXPECT_EQ(*r.value, rec);
    // Decoding then encoding again gives the same bytes.
    EXPECT_EQ(amf::encode_amf3(*r.value, b == &with).value.value(), *b);
  }
}

TEST(Amf3RoundTrip, EmptyKeysAndDynamicMembersUnderASealedFlagStayDecodable) {
  // "" ends a member list on the wire, so such keys are left out; dynamic members
  // force a dynamic trait.
  amf::Object o;
  o.dynamic = false;
  o.dynamic_members = {{"", std::int32_t(1)}, {"k", std::int32_t(2)}};
  amf::Object expect;
  // `dynamic` is left at its default here, which is true, unlike the flag set on `o`.
  expect.dynamic_members = {{"k", std::int32_t(2)}};
  const auto r = amf::decode_amf3(amf::encode_amf3(o).value.value());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r.value, amf::Value(expect));
}

TEST(Amf3Decode, PrefixStopsAfterOneValue) {
  // The integer 5 in two bytes, then an empty string as the surplus.
  const auto b = hex("04 05 06 01");
  const auto r = amf::decode_amf3_prefix(b.data(), b.size());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r.value, amf::Value(std::int32_t(5)));
  EXPECT_EQ(r.offset, 2u);
  // The whole-buffer call rejects the same input, and its offset names the first byte left over,
  // not the end of the buffer.
  const auto whole = amf::decode_amf3(b);
  EXPECT_EQ(whole.error, amf::Error::TrailingBytes);
  EXPECT_EQ(whole.offset, 2u);
}

} // namespace
