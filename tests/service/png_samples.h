// PNG files for the image tests: written by libpng (an encoder that is not ours), taken apart
// into chunks and put together again with fresh CRCs, so one fault at a time can be made; and
// libpng's decoder, to hold the service's checker to what a real decoder reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cvn::service::png_samples {

using Bytes = std::vector<std::uint8_t>;

struct Sample {
  std::uint32_t width = 16;
  std::uint32_t height = 8;
  int color_type = 2; // PNG's numbers: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  int bit_depth = 8;
  bool interlaced = false;
  bool noisy = false; // pixels from a fixed random sequence: a photo's size, not a drawing's
};

// A valid file as libpng writes it, every filter allowed, with varied pixels (for a palette,
// every index within it).
Bytes encode(const Sample &sample);

struct Chunk {
  std::string type;
  Bytes data;
};
// The chunks of a file (no checks: for taking a valid file apart).
std::vector<Chunk> chunks_of(const Bytes &file);
// The signature and the chunks, each with its length and a correct CRC.
Bytes file_of(const std::vector<Chunk> &chunks);

// The 13 bytes of an IHDR.
Bytes header(std::uint32_t width, std::uint32_t height, int bit_depth, int color_type,
             int interlace = 0, int compression = 0, int filter = 0);
// zlib's deflate of `raw` (with its zlib header and checksum).
Bytes deflate(const Bytes &raw);
// The bytes a zlib stream inflates to.
Bytes inflate(const Bytes &stream);
// One zlib stream that inflates to `size` zero bytes, made without holding them all.
Bytes deflated_zeros(std::size_t size);

// Whether libpng reads the whole file, image and end, without an error.
bool libpng_reads(const Bytes &file);

inline std::string_view as_text(const Bytes &b) {
  return {reinterpret_cast<const char *>(b.data()), b.size()};
}

} // namespace cvn::service::png_samples
