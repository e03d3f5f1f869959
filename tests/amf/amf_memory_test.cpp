// The decode budget against the heap a decode really takes, counted by the allocator
// (tests/support/heap_meter.cpp): whatever the budget lets through fits in it.
#include "net/amf/amf_codec.h"
#include "tests/amf/sample_messages.h"
#include "tests/support/heap_meter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

using amf::Error;
using namespace cvn::amf_samples;

constexpr std::size_t kMiB = std::size_t(1) << 20;

// [big, ref, ref, ...]: `copies` copies of the entry-1 value written by `put`, which
// must be one object-table value (array, byte array) with none inside it.
std::vector<std::uint8_t> copies_of(std::uint32_t copies,
                                    const std::function<void(std::vector<std::uint8_t> &)> &put) {
  std::vector<std::uint8_t> b;
  put_array(b, copies);
  put(b);
  for (std::uint32_t i = 1; i < copies; ++i)
    b.insert(b.end(), {0x09, 0x02}); // object reference 1
  return b;
}

// A text of n bytes, distinct for each i.
std::string text(std::size_t n, std::size_t i) {
  std::string s(n, 'x');
  const std::string tag = std::to_string(i);
  return s.replace(n - tag.size(), tag.size(), tag);
}

struct Decoded {
  Error error;
  std::size_t heap; // peak heap above what was live before, result included
};

Decoded decode(const std::vector<std::uint8_t> &b, bool packet, const amf::Limits &l) {
  cvn::heap_meter::Scope heap;
  Error e;
  if (packet) {
    auto r = amf::decode_packet(b, l);
    e = r.error;
  } else {
    auto r = amf::decode_amf3(b, l);
    e = r.error;
  }
  return {e, heap.extra()};
}

amf::Limits budget(std::size_t bytes) {
  amf::Limits l;
  l.budget_base = bytes;
  l.budget_per_input_byte = 0;
  return l;
}

struct BudgetCase {
  const char *name;
  std::vector<std::uint8_t> bytes;
  bool packet = false;
};

std::vector<BudgetCase> budget_cases() {
  std::vector<BudgetCase> cases;
  // Each copy a reference makes is a whole new array.
  cases.push_back({"a 10000-null array referenced 50 times", copies_of(50, [](auto &b) {
                     put_array(b, 10000);
                     b.insert(b.end(), 10000, 0x01);
                   })});
  // [level 0 .. level 4], level k ten references to level k - 1 (object entry k):
  // 10^4 copies of ten nulls from 150 bytes.
  std::vector<std::uint8_t> nested;
  put_array(nested, 5);
  put_array(nested, 10);
  nested.insert(nested.end(), 10, 0x01);
  for (std::uint8_t level = 1; level < 5; ++level) {
    put_array(nested, 10);
    for (int i = 0; i < 10; ++i)
      nested.insert(nested.end(), {0x09, std::uint8_t(level << 1)});
  }
  cases.push_back({"nested references", nested});
  // A 100 kB string and 199 string references to it.
  std::vector<std::uint8_t> strings;
  put_array(strings, 200);
  strings.push_back(0x06);
  put_u29(strings, 100000 << 1 | 1);
  strings.insert(strings.end(), 100000, 'a');
  for (int i = 1; i < 200; ++i)
    strings.insert(strings.end(), {0x06, 0x00});
  cases.push_back({"a long string referenced 200 times", strings});
  // Texts just past the inline buffer, whose capacity is rounded up when assigned.
  amf::Array texts;
  for (std::size_t i = 0; i < 20000; ++i)
    texts.dense.emplace_back(text(20, i));
  cases.push_back({"20000 texts of 20 bytes", amf::encode_amf3(texts).value.value()});
  // The member list doubles as it grows; each 24-byte key has its own block.
  amf::Object dynamic;
  for (std::size_t i = 0; i < 30000; ++i)
    dynamic.dynamic_members.emplace_back(text(24, i), std::int32_t(i));
  cases.push_back({"an object of 30000 dynamic members", amf::encode_amf3(dynamic).value.value()});
  amf::Array associative;
  for (std::size_t i = 0; i < 30000; ++i)
    associative.associative.emplace_back(text(8, i), amf::Null{});
  cases.push_back(
      {"an array of 30000 associative pairs", amf::encode_amf3(associative).value.value()});
  // 5000 objects of one trait (sealed members, trait references) with long names.
  amf::Array sealed;
  for (std::size_t i = 0; i < 5000; ++i) {
    amf::Object o;
    o.class_name = "cvn.ExaminerListEntry";
    o.dynamic = false;
    for (int k = 0; k < 4; ++k)
      o.sealed.emplace_back(text(18, std::size_t(k)), std::int32_t(k));
    sealed.dense.emplace_back(std::move(o));
  }
  cases.push_back({"5000 sealed objects of one trait", amf::encode_amf3(sealed).value.value()});
  cases.push_back({"a 200 kB byte array referenced 40 times", copies_of(40, [](auto &b) {
                     b.push_back(0x0C);
                     put_u29(b, 200000 << 1 | 1);
                     b.insert(b.end(), 200000, 0x5A);
                   })});
  // The envelope: headers and messages with long names and URIs, argument arrays.
  amf::Packet p;
  for (std::size_t i = 0; i < 60; ++i) {
    p.headers.push_back({text(30, i), false, text(50, i)});
    amf::Message m;
    m.target_uri = "corvane." + text(40, i);
    m.response_uri = "/" + std::to_string(i);
    m.form = amf::BodyForm::ArgumentArray;
    amf::Array args;
    for (std::size_t k = 0; k < 300; ++k)
      args.dense.emplace_back(k % 2 ? amf::Value(text(100, k)) : amf::Value(amf::Null{}));
    m.body = std::move(args);
    p.messages.push_back(std::move(m));
  }
  cases.push_back({"60 headers and 60 messages", amf::encode_packet(p).value.value(), true});
  return cases;
}

// The charge covers every byte the decode holds: a budget a byte short of the heap a
// decode really took refuses it, and twice that heap lets it through.
TEST(BudgetInHeapBytes, EveryKindOfPayloadIsChargedAtLeastWhatItTakes) {
  for (const BudgetCase &c : budget_cases()) {
    SCOPED_TRACE(c.name);
    const amf::Limits roomy = budget(std::size_t(1) << 40);
    ASSERT_EQ(decode(c.bytes, c.packet, roomy).error, Error::None); // warms the tables
    const Decoded real = decode(c.bytes, c.packet, roomy);
    ASSERT_EQ(real.error, Error::None);
    std::printf("[ %-45s ] %zu input bytes, %zu heap bytes\n", c.name, c.bytes.size(), real.heap);

    const Decoded under = decode(c.bytes, c.packet, budget(real.heap - 1));
    EXPECT_EQ(under.error, Error::LengthTooLarge);
    EXPECT_LT(under.heap, real.heap); // refused before the block that would not fit
    const Decoded fits = decode(c.bytes, c.packet, budget(2 * real.heap));
    EXPECT_EQ(fits.error, Error::None);
    // budget_per_input_byte adds to the base.
    amf::Limits per_byte = budget(0);
    per_byte.budget_per_input_byte = 2 * real.heap / c.bytes.size() + 1;
    EXPECT_EQ(decode(c.bytes, c.packet, per_byte).error, Error::None);
  }
}

// Four AMF3 arrays of a million nulls in a 4 MB request, as the service receives it:
// 4 M value slots. The service's budget refuses the body at the second array, after
// about 40 MB, far under the 64 MB a request may take.
TEST(BudgetInHeapBytes, TheMillionNullsRequestStaysUnder64MB) {
  const auto body = nulls_request(4, 1000000);
  ASSERT_LT(body.size(), std::size_t(4) << 20);
  const Decoded d = decode(body, true, service_limits());
  EXPECT_TRUE(d.error == Error::LengthTooLarge || d.error == Error::None)
      << amf::error_text(d.error);
  EXPECT_LT(d.heap, 64 * kMiB);
  std::printf("[ million nulls ] %s, %zu heap bytes\n", amf::error_text(d.error), d.heap);
  // One such array fits the budget, and decodes.
  const Decoded one = decode(nulls_request(1, 1000000), true, service_limits());
  EXPECT_EQ(one.error, Error::None);
  EXPECT_LT(one.heap, 48 * kMiB);
}

TEST(BudgetInHeapBytes, RealMessagesDecodeWithTheServiceLimits) {
  const std::pair<const char *, amf::Packet> packets[] = {
      {"login request", login_request()},
      {"user reply", user_reply()},
      {"batch request", batch_request()},
      {"user record request", user_record_request()},
  };
  for (const auto &[name, p] : packets) {
    SCOPED_TRACE(name);
    const auto r = amf::decode_packet(amf::encode_packet(p).value.value(), service_limits());
    ASSERT_TRUE(r.ok()) << amf::error_text(r.error);
    ASSERT_EQ(r.value->messages.size(), p.messages.size());
    for (std::size_t i = 0; i < p.messages.size(); ++i)
      EXPECT_EQ(r.value->messages[i].body, p.messages[i].body);
  }
  const auto peer = amf::decode_packet(amf0_peer_request(), service_limits());
  ASSERT_TRUE(peer.ok());
  EXPECT_EQ(peer.value->messages.at(0).body, amf0_peer_arguments());
  const auto refs = amf::decode_amf3(references_amf3(), service_limits());
  ASSERT_TRUE(refs.ok());
  EXPECT_EQ(*refs.value, references_value());
  // And with the codec's defaults, as the app reads replies.
  EXPECT_TRUE(amf::decode_packet(amf::encode_packet(user_reply()).value.value()).ok());
}

} // namespace
