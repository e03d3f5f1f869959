// libFuzzer target for the PNG checker: any input is refused or accepted without a crash, and
// whatever is accepted libpng reads whole (the caps are small here, so that stays quick). Each
// input is checked as it is and again with every chunk's CRC made right, so that mutations
// reach the chunk order and the image data instead of stopping at a checksum.
#include "service/images/png_check.h"

#include "tests/service/png_samples.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void check(const std::vector<std::uint8_t> &file) {
  const cvn::service::PngLimits limits{512, 1 << 16, 256};
  if (cvn::service::check_png(file, limits).ok() &&
      !cvn::service::png_samples::libpng_reads(file)) {
    std::fprintf(stderr, "png_fuzz: accepted a file libpng cannot read\n");
    std::abort();
  }
}

// The CRC of every whole chunk after the signature, rewritten.
void fix_crcs(std::vector<std::uint8_t> &file) {
  for (std::size_t at = 8; file.size() - at >= 12;) {
    const std::uint32_t length = std::uint32_t(file[at]) << 24 | std::uint32_t(file[at + 1]) << 16 |
                                 std::uint32_t(file[at + 2]) << 8 | file[at + 3];
    if (file.size() - at - 12 < length) return;
    const std::uint32_t crc = std::uint32_t(crc32(0, &file[at + 4], uInt(4 + length)));
    for (int i = 0; i < 4; ++i)
      file[at + 8 + length + i] = std::uint8_t(crc >> (24 - 8 * i));
    at += 12 + std::size_t(length);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::vector<std::uint8_t> file(data, data + size);
  check(file);
  if (size > 8) {
    fix_crcs(file);
    check(file);
  }
  return 0;
}
