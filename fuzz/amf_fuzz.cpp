// libFuzzer target for the AMF codec: every input goes through both decoders, and
// whatever decodes must encode to bytes that decode to the same encoding again.
#include "net/amf/amf_codec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Smaller than the defaults so reference blow-ups fail fast instead of slowly.
amf::Limits fuzz_limits(amf::TableScope scope) {
  amf::Limits l;
  l.budget_base = 1u << 20;
  l.budget_per_input_byte = 64;
  l.table_scope = scope;
  return l;
}

[[noreturn]] void fail(const char *what) {
  std::fprintf(stderr, "amf_fuzz: %s\n", what);
  std::abort();
}

// Whatever decodes must encode again.
std::vector<std::uint8_t> bytes_of(amf::Result<std::vector<std::uint8_t>> r) {
  if (!r.ok()) fail("a decoded tree does not encode");
  return std::move(*r.value);
}

void check_packet(const std::uint8_t *data, std::size_t size, amf::TableScope scope) {
  const amf::Limits l = fuzz_limits(scope);
  const auto r = amf::decode_packet(data, size, l);
  if (!r.ok()) {
    if (r.value || r.offset > size) fail("packet error with a value or offset past the end");
    return;
  }
  if (r.offset != size) fail("packet decoded short of its end");
  // Re-encoding may grow the bytes (references are expanded), never change the tree.
  const auto once = bytes_of(amf::encode_packet(*r.value));
  amf::Limits roomy = l;
  roomy.budget_base = 64u << 20;
  const auto again = amf::decode_packet(once, roomy);
  if (!again.ok()) fail("re-encoded packet does not decode");
  if (bytes_of(amf::encode_packet(*again.value)) != once) fail("packet encoding is not stable");
}

void check_amf3(const std::uint8_t *data, std::size_t size) {
  const amf::Limits l = fuzz_limits(amf::TableScope::Body);
  const auto r = amf::decode_amf3(data, size, l);
  if (!r.ok()) {
    if (r.value || r.offset > size) fail("value error with a value or offset past the end");
    return;
  }
  for (bool refs : {true, false}) {
    const auto once = bytes_of(amf::encode_amf3(*r.value, refs));
    amf::Limits roomy = l;
    roomy.budget_base = 64u << 20;
    const auto again = amf::decode_amf3(once, roomy);
    if (!again.ok()) fail("re-encoded value does not decode");
    if (bytes_of(amf::encode_amf3(*again.value, refs)) != once)
      fail("value encoding is not stable");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  check_packet(data, size, amf::TableScope::Body);
  check_packet(data, size, amf::TableScope::Switch);
  check_amf3(data, size);
  return 0;
}
