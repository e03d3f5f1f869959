// Checking an uploaded PNG before it is kept: the file's layout first (signature, header,
// chunk order and checksums, caps on the dimensions), then the whole image decoded once,
// row by row, so a file that no viewer could show is refused rather than stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace cvn::service {

// What an image may declare. A file past them is refused before any of its data is inflated,
// so a small file cannot make the service inflate gigabytes.
struct PngLimits {
  std::uint32_t max_side = 8192;        // width and height each
  std::uint64_t max_pixels = 16u << 20; // width times height
  std::size_t max_chunks = 4096;        // chunks of any kind in one file
};

enum class PngFault {
  None,
  NotPng,       // the eight signature bytes are not there
  Truncated,    // the file ends inside a chunk, or before IEND
  BadChunk,     // a chunk's length, type letters or CRC is wrong
  BadHeader,    // IHDR is missing, not first, or holds values PNG does not allow
  TooLarge,     // dimensions past PngLimits, or too many chunks
  BadLayout,    // chunks out of order, repeated, an unknown critical chunk, bytes after IEND
  BadImageData, // the image data does not inflate to exactly the declared rows
};

struct PngInfo {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bit_depth = 0;
  std::uint8_t color_type = 0;
  bool interlaced = false;
};

struct PngCheck {
  PngFault fault = PngFault::None;
  PngInfo info; // as IHDR declares it, once IHDR has been read
  bool ok() const { return fault == PngFault::None; }
};

// The whole check. Memory stays at a few rows of the image, whatever it declares: the data
// is inflated in pieces and each row is unfiltered against the one before and dropped.
// Every filter byte, the zlib stream's own checksum, its exact length (not a byte short or
// over), and for palette images every index against the palette are checked.
PngCheck check_png(std::span<const std::uint8_t> file, const PngLimits &limits = {});

// A few words for a reply: "the file is not a PNG".
std::string_view describe(PngFault fault);

} // namespace cvn::service
