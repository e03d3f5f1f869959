// The checked-in fixtures (also the fuzz seed corpus) against the encoder and decoder.
#include "net/amf/amf_codec.h"
#include "tests/amf/sample_messages.h"
#include "tests/amf/test_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace cvn::amf_samples;

std::vector<std::uint8_t> fixture(const std::string &name) {
  // Binary mode keeps bytes such as 0D 0A as they are on platforms that translate line ends.
  std::ifstream f(std::string(CVN_AMF_FIXTURE_DIR) + "/" + name, std::ios::binary);
  // ASSERT cannot be used in a function that returns a value. A missing file is reported here and
  // yields an empty vector, so the caller's comparison fails as well.
  EXPECT_TRUE(f) << name;
  return {std::istreambuf_iterator<char>(f), {}};
}

// A failure here means the wire bytes changed: if on purpose, re-run amf_make_fixtures.
TEST(Fixtures, PacketsMatchTheEncoderAndDecodeBack) {
  const std::pair<const char *, std::vector<std::uint8_t>> packets[] = {
      {"login_request.bin", amf::encode_packet(login_request()).value.value()},
      {"login_request_unknown_length.bin",
       amf::encode_packet(login_request(), false).value.value()},
      {"user_reply.bin", amf::encode_packet(user_reply()).value.value()},
      {"batch_request.bin", amf::encode_packet(batch_request()).value.value()},
  };
  for (const auto &[name, encoded] : packets) {
    SCOPED_TRACE(name);
    const auto b = fixture(name);
    EXPECT_EQ(b, encoded);
    const auto r = amf::decode_packet(b);
    ASSERT_TRUE(r.ok()) << amf::error_text(r.error) << " at " << r.offset;
    // A decoded packet is encoded again with the length setting its file was made with, chosen by
    // name. The std::string makes this a comparison of text, not of two pointers.
    EXPECT_EQ(amf::encode_packet(*r.value, name != std::string("login_request_unknown_length.bin"))
                  .value.value(),
              b);
  }
  // The loop compares bytes with bytes; from here on the decoded values are held against the
  // samples, which would catch an encoder and decoder that share the same mistake.
  const auto login = amf::decode_packet(fixture("login_request.bin"));
  ASSERT_TRUE(login.ok());
  EXPECT_EQ(login.value->messages[0].target_uri, "corvane.login");
  EXPECT_EQ(login.value->messages[0].body, login_request().messages[0].body);
  const auto reply = amf::decode_packet(fixture("user_reply.bin"));
  ASSERT_TRUE(reply.ok());
  const amf::Value &rec = reply.value->messages[0].body;
  EXPECT_EQ(rec, user_record());
  // member() gives a null pointer for a missing name, and the next line dereferences it.
  ASSERT_NE(rec.member("security_questions"), nullptr);
  EXPECT_EQ(rec.member("security_questions")->get<amf::Array>()->dense.size(), 3u);
}

TEST(Fixtures, Amf0PeerRequestDecodes) {
  const auto b = fixture("amf0_peer_request.bin");
  EXPECT_EQ(b, amf0_peer_request());
  const auto r = amf::decode_packet(b);
  ASSERT_TRUE(r.ok()) << amf::error_text(r.error) << " at " << r.offset;
  // The decoder keeps the version it read, 0 here, where packets from the encoder carry 3.
  EXPECT_EQ(r.value->version, 0);
  ASSERT_EQ(r.value->headers.size(), 1u);
  EXPECT_EQ(r.value->headers[0].value, amf::Value("a41"));
  EXPECT_EQ(r.value->messages[0].target_uri, "corvane.get_questions");
  EXPECT_EQ(r.value->messages[0].body, amf0_peer_arguments());
}

TEST(Fixtures, Amf3ValuesMatchTheEncoderAndDecodeBack) {
  const auto rec = fixture("user_record.amf3");
  EXPECT_EQ(rec, amf::encode_amf3(user_record()).value.value());
  EXPECT_EQ(*amf::decode_amf3(rec).value, user_record());
  // These bytes are compared with the sample's own and then decoded; unlike the user record, they
  // are not matched against encode_amf3.
  const auto refs = fixture("references.amf3");
  EXPECT_EQ(refs, references_amf3());
  EXPECT_EQ(*amf::decode_amf3(refs).value, references_value());
}

} // namespace
