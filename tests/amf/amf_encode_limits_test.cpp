// What the encoder refuses: lengths and counts the wire format cannot carry are
// LengthTooLarge at the offset where they would have been written, never cut. The
// AMF3 and count limits are reached through lowered WireLimits, so no case needs a
// value of hundreds of megabytes; the envelope's 16-bit string limit is tested as it is.
#include "net/amf/amf_codec.h"
#include "net/amf/amf_detail.h"

#include <gtest/gtest.h>

namespace {

// Each limit is low enough to pass with a handful of bytes or items, yet one_request() has to fit
// all of them: URIs of one and two bytes, one message, two arguments and a body under 16 bytes.
constexpr amf::detail::WireLimits kSmall{.u29_length = 4,
                                         .sealed_members = 2,
                                         .envelope_string = 3,
                                         .envelope_count = 1,
                                         .argument_count = 2,
                                         .body_length = 16};

amf::Array dense(std::size_t n, amf::Value v = amf::Null{}) {
  amf::Array a;
  a.dense.assign(n, v);
  return a;
}

// The names are single letters from 'a' on, so they are distinct and, at one byte, within
// u29_length: only the number of members can go over a limit.
amf::Object sealed(std::size_t n) {
  amf::Object o;
  o.dynamic = false;
  for (std::size_t i = 0; i < n; ++i)
    o.sealed.emplace_back(std::string(1, char('a' + i)), amf::Null{});
  return o;
}

TEST(EncodeLimits, Amf3LengthsAndCountsOverTheLimitFailWhereTheyWouldBeWritten) {
  amf::Object named = sealed(0);
  named.class_name = "abcde";
  amf::Object dynamic_name;
  dynamic_name.dynamic_members = {{"abcde", amf::Null{}}};
  amf::Array assoc_key;
  assoc_key.associative = {{"abcde", amf::Null{}}};
  amf::Array second;
  second.dense = {"ab", "abcde"}; // 09 05 01 | 06 05 61 62 | 06 then the length

  struct Case {
    const char *what;
    amf::Value value;
    // Counted from the value's own marker at 0. A class name comes after 0A and the trait header,
    // at 2; a dynamic member name also has the empty class name 01 before it, at 3.
    std::size_t offset;
  };
  const Case cases[] = {
      {"string", "abcde", 1},
      {"byte array", amf::ByteArray{{1, 2, 3, 4, 5}}, 1},
      {"dense count", dense(5), 1},
      {"sealed count", sealed(3), 1},
      {"class name", named, 2},
      {"dynamic member name", dynamic_name, 3},
      {"associative key", assoc_key, 2},
      {"string after others", second, 8},
  };
  // No value here repeats a string or an object, so turning references on must change neither the
  // error nor its offset.
  for (const Case &c : cases)
    for (bool refs : {false, true}) {
      // Two bytes already in the buffer show that offsets are relative to where appending starts
      // (1, not 3, for the plain string) and that a failure after eight good bytes still leaves
      // the buffer unchanged.
      std::vector<std::uint8_t> out{0xAA, 0xBB};
      const auto r = amf::detail::encode_amf3_into(out, c.value, refs, kSmall);
      EXPECT_EQ(r.error, amf::Error::LengthTooLarge) << c.what;
      EXPECT_EQ(r.offset, c.offset) << c.what;
      EXPECT_FALSE(r.value) << c.what;
      EXPECT_EQ(out, (std::vector<std::uint8_t>{0xAA, 0xBB})) << c.what << ": out left as it was";
    }
}

TEST(EncodeLimits, Amf3ValuesAtTheLimitEncodeWhole) {
  // The limits are inclusive: four bytes, four bytes, four elements and two sealed members must
  // all pass.
  const amf::Value at_limit[] = {"abcd", amf::ByteArray{{1, 2, 3, 4}}, dense(4, "abcd"), sealed(2)};
  for (const amf::Value &v : at_limit) {
    std::vector<std::uint8_t> out;
    const auto r = amf::detail::encode_amf3_into(out, v, true, kSmall);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r.value, out.size());
    const auto back = amf::decode_amf3(out);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back.value, v);
  }
}

amf::Packet one_request(std::vector<amf::Value> args = {amf::Null{}, amf::Null{}}) {
  amf::Packet p;
  // The body must hold an array before get<amf::Array>() is used on the next line to put the
  // arguments into it.
  p.messages.push_back({"t", "/1", amf::BodyForm::ArgumentArray, amf::Value(dense(0))});
  p.messages[0].body.get<amf::Array>()->dense = std::move(args);
  return p;
}

TEST(EncodeLimits, EnvelopeStringsCountsAndBodyLengths) {
  ASSERT_TRUE(amf::detail::encode_packet(one_request(), true, kSmall).ok());

  struct Case {
    const char *what;
    amf::Packet packet;
    std::size_t offset; // 00 03 | headers 0000 | messages 0001 | 0001 't' | 0002 '/1' | body
  };
  // The last check of this test takes cases.back() as the oversized body, so new cases belong
  // before the "body length" one.
  std::vector<Case> cases;
  auto add = [&](const char *what, std::size_t offset, auto change) {
    // Each case changes its own copy of a packet that was just shown to encode under kSmall, so
    // the change alone causes the failure.
    amf::Packet p = one_request();
    change(p);
    cases.push_back({what, std::move(p), offset});
  };
  add("header count", 2, [](amf::Packet &p) { p.headers.assign(2, {"h", false, amf::Null{}}); });
  add("message count", 4, [](amf::Packet &p) { p.messages.push_back(p.messages[0]); });
  add("header name", 4, [](amf::Packet &p) { p.headers = {{"abcd", false, amf::Null{}}}; });
  add("target URI", 6, [](amf::Packet &p) { p.messages[0].target_uri = "abcd"; });
  // Version and both counts fill bytes 0 to 5 and the target URI bytes 6 to 8, so this length
  // would go at 9.
  add("response URI", 9, [](amf::Packet &p) { p.messages[0].response_uri = "/123"; });
  add("argument count", 18, [](amf::Packet &p) { p = one_request(std::vector<amf::Value>(3)); });
  // The argument count fills 18 to 21, then come 11 at 22 and 06 at 23, so the string length would
  // go at 24. The AMF3 limit thus holds inside a body, with the offset counted from the packet's
  // start.
  add("AMF3 inside a body", 24, [](amf::Packet &p) { p = one_request({"abcde"}); });
  // 11 09 05 01 + two dates of 10 bytes: 24 bytes, the length goes at 13.
  add("body length", 13, [](amf::Packet &p) {
    p.messages[0].form = amf::BodyForm::Amf3Value;
    p.messages[0].body = dense(2, amf::Date{1.0});
  });
  for (const Case &c : cases) {
    const auto r = amf::detail::encode_packet(c.packet, true, kSmall);
    EXPECT_EQ(r.error, amf::Error::LengthTooLarge) << c.what;
    EXPECT_EQ(r.offset, c.offset) << c.what;
    EXPECT_FALSE(r.value) << c.what;
  }
  // Without lengths a body of any size goes out with the unknown length.
  EXPECT_TRUE(amf::detail::encode_packet(cases.back().packet, false, kSmall).ok());
}

TEST(EncodeLimits, EnvelopeStringsStopAt65535Bytes) {
  amf::Packet p = one_request();
  p.messages[0].target_uri.assign(0xFFFF, 't');
  const auto fits = amf::encode_packet(p);
  ASSERT_TRUE(fits.ok());
  const auto back = amf::decode_packet(*fits.value);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value->messages[0].target_uri, p.messages[0].target_uri);

  // 65536 needs 17 bits and would read as length 0 if cut to 16. Its place is 6, after the version
  // and the two counts.
  p.messages[0].target_uri += 't';
  const auto r = amf::encode_packet(p);
  EXPECT_EQ(r.error, amf::Error::LengthTooLarge);
  EXPECT_EQ(r.offset, 6u);
}

} // namespace
