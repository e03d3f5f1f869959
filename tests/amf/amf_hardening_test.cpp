// Hostile input: truncation, oversize lengths, bad references, depth, markers, UTF-8,
// trailing bytes and reference blow-up. Every case must end in one clean error.
#include "net/amf/amf_codec.h"
#include "tests/amf/sample_messages.h"
#include "tests/amf/test_util.h"

#include <gtest/gtest.h>

namespace {

using amf::Error;
using cvn::amf_test::hex;
using namespace cvn::amf_samples;

bool is_short_input(Error e) {
  return e == Error::Truncated || e == Error::LengthTooLarge;
}

TEST(Truncation, EveryPrefixOfARealPacketFails) {
  const std::pair<const char *, amf::Packet> packets[] = {
      {"login request", login_request()},
      {"user reply", user_reply()},
      {"batch request", batch_request()},
  };
  for (const auto &[name, p] : packets)
    for (bool lengths : {true, false}) {
      SCOPED_TRACE(std::string(name) + (lengths ? " known lengths" : " unknown lengths"));
      const auto b = amf::encode_packet(p, lengths).value.value();
      for (std::size_t n = 0; n < b.size(); ++n) {
        const auto r = amf::decode_packet(b.data(), n);
        ASSERT_FALSE(r.ok()) << n;
        // Counts above the bytes left are LengthTooLarge, the rest Truncated.
        ASSERT_TRUE(is_short_input(r.error)) << n << " " << amf::error_text(r.error);
        ASSERT_LE(r.offset, n);
      }
    }
}

TEST(Truncation, EveryPrefixOfAnAmf3ValueFails) {
  for (const auto &b : {amf::encode_amf3(user_record()).value.value(), references_amf3()})
    for (std::size_t n = 0; n < b.size(); ++n) {
      const auto r = amf::decode_amf3(b.data(), n);
      ASSERT_FALSE(r.ok()) << n;
      ASSERT_TRUE(is_short_input(r.error)) << n << " " << amf::error_text(r.error);
      ASSERT_LE(r.offset, n);
    }
}

struct BadCase {
  const char *name;
  const char *bytes;
  Error error;
  std::size_t offset;
};

void expect_errors(const BadCase *begin, const BadCase *end, const amf::Limits &l = {}) {
  for (auto c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    const auto r = amf::decode_amf3(hex(c->bytes), l);
    EXPECT_EQ(r.error, c->error) << amf::error_text(r.error);
    EXPECT_EQ(r.offset, c->offset);
    EXPECT_FALSE(r.value.has_value());
  }
}

TEST(Oversize, LengthsAndCountsAreCheckedBeforeAllocating) {
  const BadCase cases[] = {
      {"string longer than the input", "06 81 01 61", Error::Truncated, 3},
      {"dense count above the bytes left", "09 BF FF FF FF 01", Error::LengthTooLarge, 1},
      {"dense count above the bytes left after keys", "09 07 03 61 01 01 01", Error::LengthTooLarge,
       1},
      {"byte array above max_elements", "0C C0 80 80 01", Error::LengthTooLarge, 1},
      {"byte array longer than the input", "0C 09 01 02", Error::Truncated, 2},
      {"sealed count above the bytes left", "0A BF FF FF F3 01", Error::LengthTooLarge, 1},
      {"sealed count of a referenced trait above the bytes left",
       "09 05 01 0A 23 01 03 61 03 62 01 01 0A 01 01", Error::LengthTooLarge, 13},
  };
  expect_errors(std::begin(cases), std::end(cases));
  amf::Limits small;
  small.max_string_bytes = 3;
  small.max_elements = 2;
  const BadCase capped[] = {
      {"string above max_string_bytes", "06 09 61 62 63 64", Error::LengthTooLarge, 1},
      {"dense count above max_elements", "09 07 01 01 01 01", Error::LengthTooLarge, 1},
      {"associative pairs above max_elements", "09 01 03 61 01 03 62 01 03 63 01 01",
       Error::LengthTooLarge, 8},
      {"dynamic members above max_elements", "0A 0B 01 03 61 01 03 62 01 03 63 01 01",
       Error::LengthTooLarge, 9},
      {"byte array above max_elements", "0C 07 01 02 03", Error::LengthTooLarge, 1},
  };
  expect_errors(std::begin(capped), std::end(capped), small);
  EXPECT_TRUE(amf::decode_amf3(hex("06 07 61 62 63"), small).ok()); // exactly the cap
  EXPECT_TRUE(amf::decode_amf3(hex("09 05 01 01 01"), small).ok());
}

TEST(Oversize, Amf0LengthsAndCountsInTheEnvelope) {
  const char *prefix = "00 03 00 00 00 01 00 01 74 00 02 2F 31 FF FF FF FF ";
  const std::pair<const char *, Error> cases[] = {
      {"0A FF FF FF FF 05", Error::LengthTooLarge}, // strict array count
      {"0C FF FF FF FF 61", Error::LengthTooLarge}, // long string above max_string_bytes
      {"0C 00 00 10 00 61", Error::Truncated},      // long string above the bytes left
      {"02 00 10 61", Error::Truncated},
  };
  for (const auto &[body, error] : cases) {
    SCOPED_TRACE(body);
    EXPECT_EQ(amf::decode_packet(hex(std::string(prefix) + body)).error, error);
  }
  // Counts of headers and messages above the bytes left.
  EXPECT_EQ(amf::decode_packet(hex("00 03 00 10 00")).error, Error::LengthTooLarge);
  EXPECT_EQ(amf::decode_packet(hex("00 03 00 00 00 30 00")).error, Error::LengthTooLarge);
  // A body length longer than the packet.
  EXPECT_EQ(amf::decode_packet(hex("00 03 00 00 00 01 00 01 74 00 02 2F 31 00 00 10 00 01")).error,
            Error::Truncated);
}

TEST(References, OutOfRangeAndUnfinishedTargetsAreRefused) {
  const BadCase cases[] = {
      {"string reference, empty table", "06 00", Error::BadReference, 1},
      {"string reference past the table", "09 05 01 06 03 61 06 02", Error::BadReference, 7},
      {"object reference, empty table", "0A 00", Error::BadReference, 1},
      {"object reference past the table", "09 03 01 09 04", Error::BadReference, 4},
      {"trait reference, empty table", "0A 01", Error::BadReference, 1},
      {"trait reference past the table", "09 05 01 0A 0B 01 01 0A 05 01", Error::BadReference, 8},
      {"array containing itself", "09 03 01 09 00", Error::BadReference, 4},
      {"object containing itself", "0A 0B 01 03 61 0A 00", Error::BadReference, 6},
      {"reference to an enclosing array", "09 03 01 0A 0B 01 03 61 09 00", Error::BadReference, 9},
      {"date reference to an unfinished array", "09 03 01 08 00", Error::BadReference, 4},
  };
  expect_errors(std::begin(cases), std::end(cases));
  // A finished sibling may be referenced, through any of the object-table markers.
  const auto r = amf::decode_amf3(hex("09 05 01 09 03 01 04 01 0A 02"));
  ASSERT_TRUE(r.ok());
  const amf::Value one = amf::Array{{std::int32_t(1)}, {}};
  EXPECT_EQ(*r.value, amf::Value(amf::Array{{one, one}, {}}));
}

std::vector<std::uint8_t> nested_arrays(std::size_t n) {
  std::vector<std::uint8_t> b;
  for (std::size_t i = 0; i < n; ++i)
    b.insert(b.end(), {0x09, 0x03, 0x01});
  b.push_back(0x01);
  return b;
}

TEST(Depth, ExactlyTheLimitDecodesAndOneMoreFails) {
  amf::Limits l;
  l.max_depth = 10;
  EXPECT_TRUE(amf::decode_amf3(nested_arrays(10), l).ok());
  auto r = amf::decode_amf3(nested_arrays(11), l);
  EXPECT_EQ(r.error, Error::DepthExceeded);
  EXPECT_EQ(r.offset, 31u);
  // Objects count as arrays do.
  std::vector<std::uint8_t> objs;
  for (int i = 0; i < 11; ++i)
    objs.insert(objs.end(), {0x0A, 0x0B, 0x01, 0x03, 0x61});
  objs.push_back(0x01);
  for (int i = 0; i < 11; ++i)
    objs.push_back(0x01);
  EXPECT_EQ(amf::decode_amf3(objs, l).error, Error::DepthExceeded);
  objs.erase(objs.begin(), objs.begin() + 5);
  objs.pop_back();
  EXPECT_TRUE(amf::decode_amf3(objs, l).ok());
  // The default limit, and the encoder's own output at that depth.
  amf::Value deep = amf::Null{};
  for (int i = 0; i < 64; ++i)
    deep = amf::Array{{deep}, {}};
  EXPECT_TRUE(amf::decode_amf3(amf::encode_amf3(deep).value.value()).ok());
  EXPECT_EQ(amf::decode_amf3(amf::encode_amf3(amf::Array{{deep}, {}}).value.value()).error,
            Error::DepthExceeded);
}

TEST(Depth, ArgumentArrayAndReferenceCopiesCountToo) {
  amf::Limits l;
  l.max_depth = 3;
  // The argument array is the body's first level.
  const char *ok =
      "00 03 00 00 00 01 00 01 74 00 02 2F 31 FF FF FF FF 0A 00 00 00 01 11 09 03 01 09 01 01";
  EXPECT_TRUE(amf::decode_packet(hex(ok), l).ok());
  l.max_depth = 2;
  EXPECT_EQ(amf::decode_packet(hex(ok), l).error, Error::DepthExceeded);
  // [[[]], ref 1] copies [[]] at the depth it had; [[[]], [ref 1]] puts the copy one
  // level deeper than the original.
  const auto b = hex("09 05 01 09 03 01 09 01 01 09 02");
  l.max_depth = 3;
  EXPECT_TRUE(amf::decode_amf3(b, l).ok());
  const auto deeper = hex("09 05 01 09 03 01 09 01 01 09 03 01 09 02");
  const auto r = amf::decode_amf3(deeper, l);
  EXPECT_EQ(r.error, Error::DepthExceeded);
  EXPECT_EQ(r.offset, 13u); // the reference, not the bytes it replays
}

TEST(Markers, UnknownAndUnsupportedAmf3Types) {
  const BadCase cases[] = {
      {"XML document", "07 03 61", Error::Unsupported, 0},
      {"XML", "0B 03 61", Error::Unsupported, 0},
      {"vector<int>", "0D 01 00", Error::Unsupported, 0},
      {"vector<uint>", "0E 01 00", Error::Unsupported, 0},
      {"vector<double>", "0F 01 00", Error::Unsupported, 0},
      {"vector<object>", "10 01 00 01", Error::Unsupported, 0},
      {"dictionary", "11 01 00", Error::Unsupported, 0},
      {"externalizable object", "0A 07 03 61", Error::Unsupported, 1},
      {"unknown marker", "12", Error::UnknownMarker, 0},
      {"unknown marker inside an array", "09 03 01 FF", Error::UnknownMarker, 3},
  };
  expect_errors(std::begin(cases), std::end(cases));
}

TEST(Utf8, MalformedSequencesAreRefusedWhereTheyStart) {
  const std::pair<const char *, bool> cases[] = {
      {"61 C3 A9", true},                          // é
      {"E2 82 AC", true},                          // €
      {"F0 9F 98 80", true},                       // U+1F600
      {"F4 8F BF BF", true},                       // U+10FFFF
      {"ED 9F BF", true},                          // U+D7FF
      {"61 C0 80", false},                         // overlong NUL
      {"61 C1 BF", false},                         // overlong
      {"61 E0 80 80", false},                      // overlong three bytes
      {"61 F0 80 80 80", false},                   // overlong four bytes
      {"61 ED A0 80", false},                      // surrogate U+D800
      {"61 ED BF BF", false},                      // surrogate U+DFFF
      {"61 F4 90 80 80", false},                   // above U+10FFFF
      {"61 F5 80 80 80", false},                   // lead byte past F4
      {"61 80", false},                            // lone continuation
      {"61 FF", false},                            // never in UTF-8
      {"61 E2 82", false},                         // truncated sequence
      {"61 C3 41", false},                         // bad continuation
      {"61 62 63 64 65 66 67 68 F0 9F 98", false}, // truncated after an ASCII run
  };
  for (const auto &[text, valid] : cases) {
    SCOPED_TRACE(text);
    const auto s = hex(text);
    std::vector<std::uint8_t> b = {0x06, std::uint8_t(s.size() << 1 | 1)};
    b.insert(b.end(), s.begin(), s.end());
    const auto r = amf::decode_amf3(b);
    if (valid) {
      EXPECT_TRUE(r.ok());
      continue;
    }
    EXPECT_EQ(r.error, Error::InvalidUtf8);
    std::size_t first_bad = 3;
    if (s.size() == 11) first_bad = 10;
    EXPECT_EQ(r.offset, first_bad);
    // The same text as an envelope string and as an AMF0 body string.
    std::vector<std::uint8_t> p = {0, 3, 0, 0, 0, 1, 0, std::uint8_t(s.size())};
    p.insert(p.end(), s.begin(), s.end());
    p.insert(p.end(), {0, 2, '/', '1', 0xFF, 0xFF, 0xFF, 0xFF, 0x05});
    EXPECT_EQ(amf::decode_packet(p).error, Error::InvalidUtf8);
  }
}

TEST(Trailing, BytesAfterTheLastMessageOrValue) {
  auto b = amf::encode_packet(login_request()).value.value();
  const std::size_t n = b.size();
  b.push_back(0);
  auto r = amf::decode_packet(b);
  EXPECT_EQ(r.error, Error::TrailingBytes);
  EXPECT_EQ(r.offset, n);
  auto v = amf::encode_amf3(user_record()).value.value();
  v.push_back(0x01);
  EXPECT_EQ(amf::decode_amf3(v).error, Error::TrailingBytes);
}

// Reference blow-up: small inputs that would copy far more than they hold.
TEST(Budget, ReferencesCannotMultiplyTheDecodedTree) {
  // An array of 4000 nulls referenced 100000 times: ~200 kB of input, ~16 GB of tree.
  std::vector<std::uint8_t> b;
  put_array(b, 100000);
  put_array(b, 4000);
  b.insert(b.end(), 4000, 0x01);
  for (int i = 0; i < 99999; ++i)
    b.insert(b.end(), {0x09, 0x02});
  EXPECT_EQ(amf::decode_amf3(b).error, Error::LengthTooLarge);

  // Ten levels, each an array of ten references to the level below: 10^10 leaves.
  // The outer array is entry 0, so level k is entry k + 1.
  b.clear();
  put_array(b, 10);
  put_array(b, 10);
  b.insert(b.end(), 10, 0x01);
  for (std::uint8_t level = 1; level < 10; ++level) {
    put_array(b, 10);
    for (int i = 0; i < 10; ++i)
      b.insert(b.end(), {0x09, std::uint8_t(level << 1)});
  }
  EXPECT_EQ(amf::decode_amf3(b).error, Error::LengthTooLarge);

  // One 60 kB string referenced 100000 times.
  b.clear();
  put_array(b, 100000);
  b.push_back(0x06);
  put_u29(b, 60000 << 1 | 1);
  b.insert(b.end(), 60000, 'a');
  for (int i = 0; i < 99999; ++i)
    b.insert(b.end(), {0x06, 0x00});
  EXPECT_EQ(amf::decode_amf3(b).error, Error::LengthTooLarge);
}

TEST(Budget, ModerateReferenceUseFitsAndTheBudgetIsAdjustable) {
  // 2000 copies of a 100-element array: ~8 MB of tree from ~4 kB.
  std::vector<std::uint8_t> b;
  put_array(b, 2000);
  put_array(b, 100);
  b.insert(b.end(), 100, 0x01);
  for (int i = 0; i < 1999; ++i)
    b.insert(b.end(), {0x09, 0x02});
  amf::Limits l;
  l.budget_base = 64u << 20;
  const auto r = amf::decode_amf3(b, l);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value->get<amf::Array>()->dense.back(), r.value->get<amf::Array>()->dense.front());
  l.budget_base = 1u << 20;
  EXPECT_EQ(amf::decode_amf3(b, l).error, Error::LengthTooLarge);
  // Inline data is charged too, so a tiny budget refuses a plain record.
  l.budget_base = 1000;
  l.budget_per_input_byte = 0;
  EXPECT_EQ(amf::decode_amf3(amf::encode_amf3(user_record()).value.value(), l).error,
            Error::LengthTooLarge);
}

} // namespace
