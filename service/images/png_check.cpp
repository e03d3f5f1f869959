/*
 * Decides whether a byte buffer is a complete, decodable PNG within given limits, without keeping
 * any pixels. check_png first has read_layout walk the chunks, which fills a Layout with the
 * header, the palette size and views of the IDAT data. Only when that passes does ImageDataReader
 * inflate the data row by row, holding two rows at a time. The size limits are thus applied before
 * any decompression. The Layout points into the caller's buffer, so the buffer must outlive the
 * whole check.
 */
#include "service/images/png_check.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace cvn::service {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {137, 80, 78, 71, 13, 10, 26, 10};
// The largest length PNG allows, 2^31 - 1; read_header applies the same bound to width and height.
constexpr std::uint32_t kMaxChunkLength = 0x7fffffff;

// Packs four letters in the byte order read_u32 uses, so that chunk types compare as integers:
// "IHDR" becomes 0x49484452. The array size of 5 counts the terminating NUL.
constexpr std::uint32_t type_code(const char (&name)[5]) {
  return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
         std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}
constexpr std::uint32_t kIHDR = type_code("IHDR"), kPLTE = type_code("PLTE"),
                        kIDAT = type_code("IDAT"), kIEND = type_code("IEND");

// Big-endian, as PNG stores its integers. The caller must have made sure that four bytes are
// there.
std::uint32_t read_u32(const std::uint8_t *p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool is_letter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int channels_of(std::uint8_t color_type) {
  switch (color_type) {
  case 0:
    return 1; // grey
  case 2:
    return 3; // RGB
  case 3:
    return 1; // palette index
  case 4:
    return 2; // grey and alpha
  case 6:
    return 4; // RGBA
  default:
    return 0;
  }
}

// The bit depths PNG allows for each colour type.
bool allowed_depth(std::uint8_t color_type, std::uint8_t depth) {
  switch (color_type) {
  case 0:
    return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  case 3:
    return depth == 1 || depth == 2 || depth == 4 || depth == 8;
  case 2:
  case 4:
  case 6:
    return depth == 8 || depth == 16;
  default:
    return false;
  }
}

struct Layout {
  PngCheck check;
  std::size_t palette_entries = 0;
  std::vector<std::span<const std::uint8_t>> idat; // in file order
};

// Fills `info` before judging it, so after a fault it may hold the refused values.
PngFault read_header(std::span<const std::uint8_t> data, const PngLimits &limits, PngInfo &info) {
  if (data.size() != 13) return PngFault::BadHeader;
  info.width = read_u32(&data[0]);
  info.height = read_u32(&data[4]);
  info.bit_depth = data[8];
  info.color_type = data[9];
  info.interlaced = data[12] == 1;
  if (info.width == 0 || info.height == 0 || info.width > kMaxChunkLength ||
      info.height > kMaxChunkLength || !allowed_depth(info.color_type, info.bit_depth) ||
      data[10] != 0 || data[11] != 0 || data[12] > 1)
    return PngFault::BadHeader;
  // The product is taken in 64 bits: 70000 x 70000 is 4,900,000,000, which would wrap to
  // 605,032,704 in 32 bits and could slip under the limit.
  if (info.width > limits.max_side || info.height > limits.max_side ||
      std::uint64_t(info.width) * info.height > limits.max_pixels)
    return PngFault::TooLarge;
  return PngFault::None;
}

// Walks every chunk without inflating anything: lengths, type letters, CRCs, the order
// PNG requires, and nothing after IEND.
Layout read_layout(std::span<const std::uint8_t> file, const PngLimits &limits) {
  Layout out;
  auto fail = [&](PngFault f) {
    out.check.fault = f;
    return out;
  };
  if (file.size() < kSignature.size() ||
      !std::equal(kSignature.begin(), kSignature.end(), file.begin()))
    return fail(PngFault::NotPng);

  // `at` never passes file.size(), so the subtractions below cannot wrap around.
  std::size_t at = kSignature.size(), chunks = 0;
  bool palette = false, idat_ended = false;
  for (;;) {
    if (file.size() - at < 8) return fail(PngFault::Truncated);
    const std::uint32_t length = read_u32(&file[at]);
    const std::uint8_t *type_bytes = &file[at + 4];
    if (length > kMaxChunkLength) return fail(PngFault::BadChunk);
    // Needs room for the data and its 4-byte CRC. Comparing with what is left avoids adding a
    // length from the file to the offset.
    if (file.size() - at - 8 < std::size_t(length) + 4) return fail(PngFault::Truncated);
    for (int i = 0; i < 4; ++i)
      if (!is_letter(type_bytes[i])) return fail(PngFault::BadChunk);
    const auto data = file.subspan(at + 8, length);
    // The CRC covers the type and the data but not the length field, hence 4 + length bytes from
    // the type onwards.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), type_bytes, 4 + length);
    if (crc != read_u32(&file[at + 8 + length])) return fail(PngFault::BadChunk);
    if (++chunks > limits.max_chunks) return fail(PngFault::TooLarge);
    // 12 is the length, type and CRC fields together. From here `at` is the end of this chunk,
    // which the IEND test compares with the file size.
    at += 12 + std::size_t(length);

    const std::uint32_t type = read_u32(type_bytes);
    const bool first = chunks == 1;
    // IHDR must come first and only once: another chunk in first place is BadHeader, a second IHDR
    // BadLayout.
    if (first != (type == kIHDR)) return fail(first ? PngFault::BadHeader : PngFault::BadLayout);
    // Remembers that the run of IDAT chunks was broken, so that IDAT, tEXt, IDAT is refused at the
    // second IDAT.
    if (type != kIDAT && !out.idat.empty()) idat_ended = true;

    if (type == kIHDR) {
      if (const PngFault f = read_header(data, limits, out.check.info); f != PngFault::None)
        return fail(f);
    } else if (type == kPLTE) {
      const std::uint8_t ct = out.check.info.color_type;
      const std::size_t entries = length / 3;
      // One palette at most, before the image data, and none for grey images. For indexed images
      // it may not exceed what the depth can address: at depth 2, 4 entries.
      if (palette || !out.idat.empty() || ct == 0 || ct == 4 || length % 3 != 0 || entries == 0 ||
          entries > 256 || (ct == 3 && entries > (std::size_t{1} << out.check.info.bit_depth)))
        return fail(PngFault::BadLayout);
      palette = true;
      out.palette_entries = entries;
    } else if (type == kIDAT) {
      if (idat_ended) return fail(PngFault::BadLayout); // IDAT chunks must follow each other
      if (out.check.info.color_type == 3 && !palette) return fail(PngFault::BadLayout);
      out.idat.push_back(data);
    } else if (type == kIEND) {
      if (length != 0 || out.idat.empty() || at != file.size()) return fail(PngFault::BadLayout);
      return out;
    } else if (!(type_bytes[0] & 0x20)) {
      // A capital first letter marks a chunk as critical. Lower case, as in tEXt, means it may be
      // ignored, so such chunks pass once their length, letters and CRC hold.
      return fail(PngFault::BadLayout); // a critical chunk this decoder does not know
    }
  }
}

// Picks whichever of left, above and upper left is nearest to a + b - c, with ties going to a,
// then b. For 10, 20 and 12 the estimate is 18, so b is chosen.
std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return std::uint8_t(a);
  return std::uint8_t(pb <= pc ? b : c);
}

// Undoes the filter of one row (its first byte the filter type) against the row above.
void unfilter(std::vector<std::uint8_t> &row, const std::vector<std::uint8_t> &above,
              std::size_t bpp) {
  // Works in place from left to right, because row[i - bpp] must already be restored when it is
  // used. `above` must be the restored previous row of the same length. Type 0 changes nothing and
  // takes the default branch.
  const std::uint8_t filter = row[0];
  for (std::size_t i = 1; i < row.size(); ++i) {
    // Neighbours left of the first pixel count as 0; index 0 is the filter byte and never serves
    // as one.
    const int a = i > bpp ? row[i - bpp] : 0, b = above[i], c = i > bpp ? above[i - bpp] : 0;
    switch (filter) {
    case 1:
      row[i] = std::uint8_t(row[i] + a);
      break;
    case 2:
      row[i] = std::uint8_t(row[i] + b);
      break;
    case 3:
      // The sum is an int and so keeps its ninth bit: 200 and 100 average to 150. Only the final
      // result wraps to a byte.
      row[i] = std::uint8_t(row[i] + (a + b) / 2);
      break;
    case 4:
      row[i] = std::uint8_t(row[i] + paeth(a, b, c));
      break;
    default:
      break;
    }
  }
}

bool indices_in_palette(const std::vector<std::uint8_t> &row, std::uint32_t pixels, int depth,
                        std::size_t entries) {
  for (std::uint32_t x = 0; x < pixels; ++x) {
    // Pixels are packed from the high bit down, after the filter byte. At depth 2, pixel 5 starts
    // at bit 10, so it is in row[2] with a shift of 4. Unused bits at the end of a row are not
    // looked at.
    const std::size_t bit = std::size_t(x) * depth;
    const std::uint8_t byte = row[1 + bit / 8];
    const int shift = 8 - depth - int(bit % 8);
    if (((byte >> shift) & ((1 << depth) - 1)) >= int(entries)) return false;
  }
  return true;
}

// One pass of the image (the whole image when it is not interlaced).
struct Pass {
  std::uint32_t width, height;
};

std::vector<Pass> passes_of(const PngInfo &info) {
  if (!info.interlaced) return {{info.width, info.height}};
  // Adam7: the first column and row of each pass, and its steps.
  static constexpr int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
  static constexpr int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
  std::vector<Pass> out;
  for (int p = 0; p < 7; ++p) {
    auto span = [](std::uint32_t size, int start, int step) {
      // Counts the columns or rows a pass touches, rounding up: size 10, start 4, step 8 gives 13
      // / 8 = 1. The guard keeps the unsigned subtraction from wrapping when the image ends before
      // the pass starts.
      return size > std::uint32_t(start) ? (size - start + step - 1) / step : 0;
    };
    out.push_back({span(info.width, kStart[p][0], kStep[p][0]),
                   span(info.height, kStart[p][1], kStep[p][1])});
  }
  return out;
}

// Inflates the IDAT data one row at a time and checks each row.
class ImageDataReader {
public:
  // Good for one read(), since the stream state and the chunk position are not reset. The layout
  // is held by reference and must outlive the reader.
  explicit ImageDataReader(const Layout &layout) : layout_(layout) {}
  ~ImageDataReader() {
    if (open_) inflateEnd(&z_);
  }

  bool read() {
    if (inflateInit(&z_) != Z_OK) return false;
    open_ = true;
    const PngInfo &info = layout_.check.info;
    const int bits_per_pixel = channels_of(info.color_type) * info.bit_depth;
    const std::size_t bpp = std::max(1, bits_per_pixel / 8);
    for (const Pass &pass : passes_of(info)) {
      if (pass.width == 0 || pass.height == 0) continue; // an empty pass has no rows at all
      // The filter byte plus the pixels rounded up to whole bytes: 10 pixels of 1 bit take 1 + 2 =
      // 3 bytes.
      const std::size_t row_bytes = 1 + (std::uint64_t(pass.width) * bits_per_pixel + 7) / 8;
      // Each pass starts with a zero row above, because filters do not reach back into the
      // previous pass.
      std::vector<std::uint8_t> row(row_bytes), above(row_bytes, 0);
      for (std::uint32_t y = 0; y < pass.height; ++y) {
        if (!fill(row) || row[0] > 4) return false;
        // Only palette indices can be out of range; other samples need no unfiltering.
        if (info.color_type == 3) {
          unfilter(row, above, bpp);
          if (!indices_in_palette(row, pass.width, info.bit_depth, layout_.palette_entries))
            return false;
          // The restored row becomes the one above; the buffer swapped in is wholly overwritten by
          // the next fill().
          row.swap(above);
        }
      }
    }
    return at_stream_end();
  }

private:
  // Moves on to the next IDAT chunk while the current one is used up.
  void feed() {
    // A loop and not a single step, because an IDAT chunk may be empty.
    while (z_.avail_in == 0 && next_idat_ < layout_.idat.size()) {
      const auto data = layout_.idat[next_idat_++];
      z_.next_in = const_cast<Bytef *>(data.data());
      z_.avail_in = static_cast<uInt>(data.size());
    }
  }

  // Inflates exactly one row; false when the stream ends or fails first.
  bool fill(std::vector<std::uint8_t> &row) {
    z_.next_out = row.data();
    z_.avail_out = static_cast<uInt>(row.size());
    while (z_.avail_out > 0) {
      // The stream may end exactly as a row fills up; it is a failure only if more bytes are still
      // wanted.
      if (ended_) return false;
      feed();
      const int rc = inflate(&z_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END)
        ended_ = true;
      else if (rc != Z_OK)
        return false; // corrupt, or no input left for the rows declared
    }
    return true;
  }

  // After the last row the stream must end (its checksum checked) with nothing after it.
  bool at_stream_end() {
    // One spare byte tells the two cases apart: if inflate writes it, there is surplus image data.
    // Otherwise inflate goes on through the checksum, which may lie in a later IDAT chunk.
    std::uint8_t extra;
    while (!ended_) {
      feed();
      z_.next_out = &extra;
      z_.avail_out = 1;
      const int rc = inflate(&z_, Z_NO_FLUSH);
      if (z_.avail_out == 0) return false; // more image data than the image holds
      if (rc == Z_STREAM_END)
        ended_ = true;
      else if (rc != Z_OK)
        return false;
    }
    // Picks up chunks not yet started, so leftover bytes in a later IDAT are found as well; empty
    // ones are accepted.
    feed();
    return z_.avail_in == 0;
  }

  const Layout &layout_;
  // Zeroed so that inflateInit finds no input and null allocators, which make zlib use its own.
  z_stream z_{};
  bool open_ = false;
  bool ended_ = false;
  std::size_t next_idat_ = 0;
};

} // namespace

PngCheck check_png(std::span<const std::uint8_t> file, const PngLimits &limits) {
  const Layout layout = read_layout(file, limits);
  if (!layout.check.ok()) return layout.check;
  PngCheck out = layout.check;
  // On BadImageData the header fields in the result stay filled in.
  if (!ImageDataReader(layout).read()) out.fault = PngFault::BadImageData;
  return out;
}

std::string_view describe(PngFault fault) {
  switch (fault) {
  case PngFault::None:
    return "a valid PNG";
  case PngFault::NotPng:
    return "the file is not a PNG";
  case PngFault::Truncated:
    return "the PNG file is cut short";
  case PngFault::BadChunk:
    return "a chunk of the PNG file is damaged";
  case PngFault::BadHeader:
    return "the PNG header is not valid";
  case PngFault::TooLarge:
    return "the image is larger than the service accepts";
  case PngFault::BadLayout:
    return "the chunks of the PNG file are not in a valid order";
  case PngFault::BadImageData:
    return "the PNG image data is damaged";
  }
  // Reached only for a value outside the enumeration; with no default label, compilers can warn
  // when a new fault has no text.
  return "the file is not a valid PNG";
}

} // namespace cvn::service
