// The AMF0 remoting envelope: exact bytes, headers, several messages, body lengths,
// the AMF0 values a peer may send, and the AMF3 table scoping inside a body.
#include "net/amf/amf_codec.h"
#include "tests/amf/sample_messages.h"
#include "tests/amf/test_util.h"

#include <gtest/gtest.h>

namespace {

using cvn::amf_test::hex;
using cvn::amf_test::to_hex;

// A one-message packet around raw body bytes, with the body length known or not.
std::vector<std::uint8_t> packet_with_body(const std::vector<std::uint8_t> &body, bool known) {
  // Version 3, no headers, one message with target "t" and response "/1": 13 bytes. The body
  // length follows at 13 and the body starts at 17, which the offsets expected in the tests below
  // rely on.
  auto p = hex("00 03 00 00 00 01 00 01 74 00 02 2F 31");
  const std::uint32_t n = known ? std::uint32_t(body.size()) : 0xFFFFFFFF;
  // The length is written high byte first, so a body of three bytes gives 00 00 00 03 and an
  // unknown length gives FF FF FF FF.
  for (int s = 24; s >= 0; s -= 8)
    p.push_back(std::uint8_t(n >> s));
  // The body is copied unchecked, so tests can pass malformed values; a known length still matches
  // the bytes given.
  p.insert(p.end(), body.begin(), body.end());
  return p;
}

amf::Value only_body(const amf::Result<amf::Packet> &r) {
  EXPECT_TRUE(r.ok()) << amf::error_text(r.error) << " at " << r.offset;
  // A failed decode or a wrong message count gives Undefined instead of touching a missing value.
  // A wrong count is not reported here: it shows only because the callers compare with something
  // other than Undefined.
  if (!r.ok() || r.value->messages.size() != 1) return amf::Undefined{};
  return r.value->messages[0].body;
}

TEST(Envelope, RequestAndReplyHaveExactBytes) {
  amf::Packet req;
  amf::Message m;
  m.target_uri = "svc.op";
  m.response_uri = "/1";
  m.form = amf::BodyForm::ArgumentArray;
  m.body = amf::Array{{std::int32_t(1)}, {}};
  req.messages.push_back(m);
  // The body length 8 covers the 0A marker, the four-byte count and 11 04 01, the switch to AMF3
  // and the integer 1.
  EXPECT_EQ(to_hex(amf::encode_packet(req).value.value()),
            "00 03 00 00 00 01 00 06 73 76 63 2E 6F 70 00 02 2F "
            "31 00 00 00 08 0A 00 00 00 01 11 04 01");

  amf::Packet reply;
  // Name, must-understand flag and value. The value true takes two bytes, 11 03, hence the header
  // length 2 in the expected bytes.
  reply.headers.push_back({"h", true, true});
  reply.messages.push_back({"/1/onResult", "", amf::BodyForm::Amf3Value, "ok"});
  const auto bytes = amf::encode_packet(reply).value.value();
  // An empty response URI goes out as the text "null" and comes back empty.
  EXPECT_EQ(to_hex(bytes), "00 03 00 01 00 01 68 01 00 00 00 02 11 03 00 01 00 0B 2F 31 2F 6F 6E "
                           "52 65 73 75 6C 74 00 04 6E 75 6C 6C 00 00 00 05 11 06 05 6F 6B");
  const auto r = amf::decode_packet(bytes);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value->headers[0].name, "h");
  EXPECT_TRUE(r.value->headers[0].must_understand);
  EXPECT_EQ(r.value->headers[0].value, amf::Value(true));
  EXPECT_EQ(r.value->messages[0].response_uri, "");
  EXPECT_EQ(r.value->messages[0].form, amf::BodyForm::Amf3Value);
  EXPECT_EQ(r.value->messages[0].body, amf::Value("ok"));
}

// The size checks are ASSERTs so that the loops never index past the shorter packet. An ASSERT
// leaves only this helper, so the calling test goes on after a mismatch.
void expect_same_packet(const amf::Packet &a, const amf::Packet &b) {
  EXPECT_EQ(a.version, b.version);
  ASSERT_EQ(a.headers.size(), b.headers.size());
  for (std::size_t i = 0; i < a.headers.size(); ++i) {
    EXPECT_EQ(a.headers[i].name, b.headers[i].name);
    EXPECT_EQ(a.headers[i].must_understand, b.headers[i].must_understand);
    EXPECT_EQ(a.headers[i].value, b.headers[i].value);
  }
  ASSERT_EQ(a.messages.size(), b.messages.size());
  for (std::size_t i = 0; i < a.messages.size(); ++i) {
    EXPECT_EQ(a.messages[i].target_uri, b.messages[i].target_uri);
    EXPECT_EQ(a.messages[i].response_uri, b.messages[i].response_uri);
    EXPECT_EQ(a.messages[i].form, b.messages[i].form);
    EXPECT_EQ(a.messages[i].body, b.messages[i].body);
  }
}

TEST(Envelope, HeadersAndSeveralMessagesRoundTripWithKnownAndUnknownLengths) {
  using namespace cvn::amf_samples;
  for (const auto &p : {batch_request(), login_request(), user_reply()})
    for (bool lengths : {true, false}) {
      const auto bytes = amf::encode_packet(p, lengths).value.value();
      const auto r = amf::decode_packet(bytes);
      ASSERT_TRUE(r.ok()) << amf::error_text(r.error) << " at " << r.offset;
      // On success the offset is the number of bytes read, so it must reach the end of the packet
      // even when no body length told the decoder where to stop.
      EXPECT_EQ(r.offset, bytes.size());
      expect_same_packet(*r.value, p);
    }
  // Unknown lengths are written as FFFFFFFF.
  const auto bytes = amf::encode_packet(login_request(), false).value.value();
  // 25 is 6 bytes of version and counts, 2 + 13 for "corvane.login" and 2 + 2 for the response
  // URI. It moves if the login sample gains a header or its URIs change length.
  EXPECT_EQ(to_hex({bytes.begin() + 25, bytes.begin() + 29}), "FF FF FF FF");
}

TEST(Envelope, VersionZeroIsAcceptedAndOthersRefused) {
  auto b = amf::encode_packet(cvn::amf_samples::login_request()).value.value();
  // Byte 1 is the low byte of the 16-bit version. The body keeps its AMF3 content, which must be
  // readable under version 0 too.
  b[1] = 0;
  EXPECT_TRUE(amf::decode_packet(b).ok());
  b[1] = 1;
  const auto r = amf::decode_packet(b);
  EXPECT_EQ(r.error, amf::Error::BadVersion);
  // The offset is the start of the version field, not the byte that was changed.
  EXPECT_EQ(r.offset, 0u);
}

TEST(Envelope, ArgumentBodiesOfOtherShapes) {
  amf::Message m{"svc.op", "/1", amf::BodyForm::ArgumentArray, amf::Undefined{}};
  amf::Packet p;
  p.messages = {m};
  const auto none = amf::decode_packet(amf::encode_packet(p).value.value());
  EXPECT_EQ(only_body(none), amf::Value(amf::Array{})); // undefined: no arguments
  // A body that is not an array is sent as the only argument, so it comes back wrapped in an array
  // of one.
  p.messages[0].body = "alone";
  const auto one = amf::decode_packet(amf::encode_packet(p).value.value());
  EXPECT_EQ(only_body(one), amf::Value(amf::Array{{"alone"}, {}}));
}

TEST(Envelope, Amf0PrimitivesInBodiesMapToValues) {
  // Eight arguments: number, boolean, string, null, undefined, long string, a strict array of one
  // number, and an AMF3 integer behind 11.
  const auto body = hex("0A 00 00 00 08  00 3F F8 00 00 00 00 00 00  01 01  02 00 02 68 69  05  06 "
                        " 0C 00 00 00 01 7A  0A 00 00 00 01 00 40 00 00 00 00 00 00 00  11 04 05");
  amf::Array expect;
  // AMF0 numbers become doubles even when whole, hence 2.0, while the AMF3 integer stays a 32-bit
  // integer.
  expect.dense = {
      1.5, true, "hi", amf::Null{}, amf::Undefined{}, "z", amf::Array{{2.0}, {}}, std::int32_t(5)};
  for (bool known : {true, false}) {
    const auto r = amf::decode_packet(packet_with_body(body, known));
    EXPECT_EQ(only_body(r), amf::Value(expect));
    EXPECT_EQ(r.value->messages[0].form, amf::BodyForm::ArgumentArray);
  }
  const auto s = amf::decode_packet(packet_with_body(hex("02 00 02 68 69"), true));
  EXPECT_EQ(only_body(s), amf::Value("hi"));
  // Only a body that starts with the strict array marker 0A is read as an argument array; another
  // single value, even a plain AMF0 string like this one, is reported as Amf3Value.
  EXPECT_EQ(s.value->messages[0].form, amf::BodyForm::Amf3Value);
}

TEST(Envelope, OtherAmf0MarkersAreRefused) {
  // Markers that AMF0 defines but the decoder does not read are Unsupported; values outside the
  // format are UnknownMarker.
  const std::pair<std::uint8_t, amf::Error> cases[] = {
      {0x03, amf::Error::Unsupported}, // object
      {0x04, amf::Error::Unsupported}, // movieclip
      {0x07, amf::Error::Unsupported}, // reference
      {0x08, amf::Error::Unsupported}, // ECMA array
      {0x09, amf::Error::Unsupported}, // object end
      {0x0B, amf::Error::Unsupported}, // date
      {0x0D, amf::Error::Unsupported}, // unsupported
      {0x0E, amf::Error::Unsupported}, // recordset
      {0x0F, amf::Error::Unsupported}, // XML
      {0x10, amf::Error::Unsupported}, // typed object
      {0x12, amf::Error::UnknownMarker}, {0xFF, amf::Error::UnknownMarker},
  };
  for (const auto &[marker, error] : cases) {
    SCOPED_TRACE(int(marker));
    // Inside an argument array, after one good argument.
    const auto b = packet_with_body({0x0A, 0, 0, 0, 2, 0x05, marker, 0, 0, 0, 0}, false);
    const auto r = amf::decode_packet(b);
    EXPECT_EQ(r.error, error);
    // The body starts at 17: 0A there, the count at 18 to 21, the good argument 05 at 22, so the
    // refused marker is at 23.
    EXPECT_EQ(r.offset, 23u);
  }
}

TEST(Envelope, KnownBodyLengthMustMatchTheValue) {
  auto b = packet_with_body(hex("11 04 05 00"), true); // one byte more than the value
  auto r = amf::decode_packet(b);
  EXPECT_EQ(r.error, amf::Error::TrailingBytes);
  EXPECT_EQ(r.offset, b.size() - 1);
  // The string claims three bytes but its body holds two. The 'c' added next lies in the packet
  // yet outside the body, so the decoder must stop at the body's end and not borrow it.
  b = packet_with_body(hex("11 06 07 61 62"), true); // a value running past its body
  b.push_back('c');
  r = amf::decode_packet(b);
  EXPECT_EQ(r.error, amf::Error::Truncated);
  // Here the body length is right and the extra byte follows the last message, so the same error
  // comes from the end of the packet.
  b = packet_with_body(hex("11 04 05"), true);
  b.push_back(0);
  r = amf::decode_packet(b);
  EXPECT_EQ(r.error, amf::Error::TrailingBytes);
  EXPECT_EQ(r.offset, b.size() - 1);
}

TEST(Envelope, HeaderAndMessageCountsAreCapped) {
  amf::Packet p;
  p.headers.assign(3, {"h", false, amf::Null{}});
  p.messages.assign(3, {"t", "/1", amf::BodyForm::Amf3Value, amf::Null{}});
  const auto b = amf::encode_packet(p).value.value();
  amf::Limits l;
  l.max_headers = 2;
  EXPECT_EQ(amf::decode_packet(b, l).error, amf::Error::LengthTooLarge);
  // The header cap is raised to the exact count first, so that the next refusal can only come from
  // the message cap. A count equal to its cap passes.
  l.max_headers = 3;
  l.max_messages = 2;
  EXPECT_EQ(amf::decode_packet(b, l).error, amf::Error::LengthTooLarge);
  l.max_messages = 3;
  EXPECT_TRUE(amf::decode_packet(b, l).ok());
}

// Scoping of the AMF3 tables across the 0x11 switches of one body.
amf::Limits scoped(amf::TableScope s) {
  amf::Limits l;
  l.table_scope = s;
  return l;
}

// Under Body scope the entries of earlier arguments keep their indexes; under Switch scope they
// are gone. A body that reads alike both ways holds no reference whose meaning depends on that
// choice.
TEST(TableScope, RequestsFromTheEncoderReadTheSameUnderEitherScope) {
  using namespace cvn::amf_samples;
  for (const auto &p : {batch_request(), login_request()}) {
    const auto b = amf::encode_packet(p).value.value();
    const auto body = amf::decode_packet(b, scoped(amf::TableScope::Body));
    const auto sw = amf::decode_packet(b, scoped(amf::TableScope::Switch));
    ASSERT_TRUE(body.ok() && sw.ok());
    expect_same_packet(*body.value, p);
    expect_same_packet(*sw.value, p);
  }
}

TEST(TableScope, PeersThatShareTablesAcrossSwitchesReadUnderBodyScope) {
  // Second argument: a reference to the first one's string, then to its array.
  const auto strings = packet_with_body(hex("0A 00 00 00 02 11 06 07 61 62 63 11 06 00"), true);
  // 06 07 is a string of three bytes, as the length is shifted left by one with the low bit set.
  // 06 00 has that bit clear and means string 0, which exists only if the first argument's table
  // survived the second 11.
  EXPECT_EQ(only_body(amf::decode_packet(strings, scoped(amf::TableScope::Body))),
            amf::Value(amf::Array{{"abc", "abc"}, {}}));
  EXPECT_EQ(amf::decode_packet(strings, scoped(amf::TableScope::Switch)).error,
            amf::Error::BadReference);
  // The same check for the object table: 09 03 01 04 01 is the array [1], entry 0, and 09 00
  // refers back to it.
  const auto objects = packet_with_body(hex("0A 00 00 00 02 11 09 03 01 04 01 11 09 00"), true);
  const amf::Value one = amf::Array{{std::int32_t(1)}, {}};
  EXPECT_EQ(only_body(amf::decode_packet(objects, scoped(amf::TableScope::Body))),
            amf::Value(amf::Array{{one, one}, {}}));
  EXPECT_EQ(amf::decode_packet(objects, scoped(amf::TableScope::Switch)).error,
            amf::Error::BadReference);
}

TEST(TableScope, PeersThatResetAtEachSwitchReadUnderSwitchScope) {
  // Each argument written with its own tables: ["abc", ref 0] then ["xyz", ref 0].
  const auto b = packet_with_body(hex("0A 00 00 00 02 11 09 05 01 06 07 61 62 63 06 00 "
                                      "11 09 05 01 06 07 78 79 7A 06 00"),
                                  true);
  const amf::Value abc = amf::Array{{"abc", "abc"}, {}};
  EXPECT_EQ(only_body(amf::decode_packet(b, scoped(amf::TableScope::Switch))),
            amf::Value(amf::Array{{abc, amf::Array{{"xyz", "xyz"}, {}}}, {}}));
  // The same bytes mean something else under body scope.
  EXPECT_EQ(only_body(amf::decode_packet(b, scoped(amf::TableScope::Body))),
            amf::Value(amf::Array{{abc, amf::Array{{"xyz", "abc"}, {}}}, {}}));
}

TEST(TableScope, EachHeaderAndBodyStartsWithFreshTables) {
  // The header defines "abc"; the body's reference to string 0 finds nothing.
  auto b = hex("00 03 00 01 00 01 68 00 FF FF FF FF 11 06 07 61 62 63 "
               "00 01 00 01 74 00 02 2F 31 FF FF FF FF 11 06 00");
  // Body is the wider scope, so testing it as well shows that even there nothing carries over from
  // a header. If it did, 06 00 would read as "abc" and the decode would succeed.
  for (auto s : {amf::TableScope::Body, amf::TableScope::Switch})
    EXPECT_EQ(amf::decode_packet(b, scoped(s)).error, amf::Error::BadReference);
}

} // namespace
