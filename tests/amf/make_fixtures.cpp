// Writes the binary fixtures of tests/amf/fixtures (and the fuzz seed corpus) from the
// sample messages: `amf_make_fixtures <dir> [<dir>...]`. Re-run it after a deliberate
// change of the wire format; amf_fixture_test compares the files with the encoder.
#include "tests/amf/sample_messages.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {
bool write(const std::string &dir, const char *name, const std::vector<std::uint8_t> &b) {
  std::ofstream f(dir + "/" + name, std::ios::binary);
  f.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
  return bool(f);
}
} // namespace

int main(int argc, char **argv) {
  using namespace cvn::amf_samples;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <dir> [<dir>...]\n", argv[0]);
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string d = argv[i];
    bool ok = write(d, "login_request.bin", amf::encode_packet(login_request()).value.value()) &&
              write(d, "login_request_unknown_length.bin",
                    amf::encode_packet(login_request(), false).value.value()) &&
              write(d, "user_reply.bin", amf::encode_packet(user_reply()).value.value()) &&
              write(d, "batch_request.bin", amf::encode_packet(batch_request()).value.value()) &&
              write(d, "user_record.amf3", amf::encode_amf3(user_record()).value.value()) &&
              write(d, "references.amf3", references_amf3()) &&
              write(d, "amf0_peer_request.bin", amf0_peer_request());
    if (!ok) {
      std::fprintf(stderr, "cannot write into %s\n", d.c_str());
      return 1;
    }
  }
  return 0;
}
