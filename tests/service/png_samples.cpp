/*
 * Makes PNG files for tests and takes them apart, with libpng and zlib doing the coding. A file
 * goes from encode to chunks_of, whose chunks a test may change, and back through file_of, which
 * computes fresh CRCs. Image data makes the same round trip through inflate and deflate.
 * libpng_reads then tells whether libpng gets through the result. No state outlives a call: the
 * libpng callbacks reach their buffer or read position through the io pointer.
 */
#include "png_samples.h"

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <stdexcept>

namespace cvn::service::png_samples {
namespace {

// Big-endian, as PNG stores integers: 0 0 1 44 gives 300. The top byte is widened first, since 128
// or more shifted by 24 would overflow an int.
std::uint32_t read_u32(const std::uint8_t *p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
void put_u32(Bytes &out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(std::uint8_t(v >> shift));
}

void write_to(png_structp png, png_bytep data, png_size_t length) {
  auto *out = static_cast<Bytes *>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

struct Reading {
  const Bytes *file;
  std::size_t at = 0;
};
void read_from(png_structp png, png_bytep data, png_size_t length) {
  auto *r = static_cast<Reading *>(png_get_io_ptr(png));
  // at never passes the size, so this subtraction cannot wrap. png_error does not return: it calls
  // fail, which jumps back into libpng_reads.
  if (r->file->size() - r->at < length) png_error(png, "read past the end");
  std::memcpy(data, r->file->data() + r->at, length);
  r->at += length;
}
// Warnings are dropped, so a file libpng merely warns about still counts as read.
void quiet(png_structp, png_const_charp) {}
[[noreturn]] void fail(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

} // namespace

Bytes encode(const Sample &sample) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Bytes out;
  std::vector<Bytes> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not write the sample");
  }
  png_set_write_fn(png, &out, write_to, nullptr);
  png_set_IHDR(png, info, sample.width, sample.height, sample.bit_depth, sample.color_type,
               sample.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A full palette for small depths (any packed index is in it), 16 entries for depth 8.
  const int entries = sample.bit_depth < 8 ? 1 << sample.bit_depth : 16;
  std::vector<png_color> palette;
  for (int i = 0; i < entries; ++i)
    palette.push_back({png_byte(i * 15), png_byte(255 - i * 9), png_byte(i * 40)});
  if (sample.color_type == 3) png_set_PLTE(png, info, palette.data(), entries);
  png_set_filter(png, 0, PNG_ALL_FILTERS);
  png_write_info(png, info);

  const std::size_t row_bytes = png_get_rowbytes(png, info);
  std::vector<png_bytep> pointers;
  std::minstd_rand noise(7);
  for (std::uint32_t y = 0; y < sample.height; ++y) {
    Bytes row(row_bytes);
    for (std::size_t x = 0; x < row_bytes; ++x) {
      const std::size_t v = sample.noisy ? noise() >> 8 : x * 7 + y * 29 + x * y;
      // A depth 8 index could exceed the 16 palette entries, so it is taken modulo 16: x 10 and y
      // 9 give 3.
      row[x] = sample.color_type == 3 && sample.bit_depth == 8
                   ? std::uint8_t((sample.noisy ? v : x + y) % entries)
                   : std::uint8_t(v);
    }
    rows.push_back(std::move(row));
  }
  for (Bytes &row : rows)
    pointers.push_back(row.data());
  // Adam7 passes over the image seven times, so libpng gets all rows at once, and they must live
  // until this returns.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<Chunk> chunks_of(const Bytes &file) {
  std::vector<Chunk> out;
  // Starts past the 8-byte signature. Length, type and CRC add 12 bytes to the data, so a 13-byte
  // IHDR takes 25. The CRC is skipped unchecked and the length taken as given, so the file must be
  // well formed.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = read_u32(&file[at]);
    out.push_back({std::string(file.begin() + at + 4, file.begin() + at + 8),
                   Bytes(file.begin() + at + 8, file.begin() + at + 8 + length)});
    at += 12 + length;
  }
  return out;
}

Bytes file_of(const std::vector<Chunk> &chunks) {
  Bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
  for (const Chunk &c : chunks) {
    put_u32(out, std::uint32_t(c.data.size()));
    const std::size_t type_at = out.size();
    out.insert(out.end(), c.type.begin(), c.type.end());
    out.insert(out.end(), c.data.begin(), c.data.end());
    // The CRC covers type and data but not the length; the 4 relies on four-character types.
    put_u32(out, std::uint32_t(crc32(0, &out[type_at], uInt(4 + c.data.size()))));
  }
  return out;
}

Bytes header(std::uint32_t width, std::uint32_t height, int bit_depth, int color_type,
             int interlace, int compression, int filter) {
  Bytes out;
  put_u32(out, width);
  put_u32(out, height);
  // This is IHDR's own order, with interlace last, unlike the parameters.
  for (int v : {bit_depth, color_type, compression, filter, interlace})
    out.push_back(std::uint8_t(v));
  return out;
}

Bytes deflate(const Bytes &raw) {
  uLongf size = compressBound(uLong(raw.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9) != Z_OK)
    throw std::runtime_error("compress2 failed");
  out.resize(size);
  return out;
}

Bytes inflate(const Bytes &stream) {
  z_stream z{};
  inflateInit(&z);
  z.next_in = const_cast<Bytef *>(stream.data());
  z.avail_in = uInt(stream.size());
  Bytes out, piece(1 << 16);
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = piece.data();
    z.avail_out = uInt(piece.size());
    // The :: picks zlib's function over this one. Input that ends early yields Z_BUF_ERROR once no
    // progress is possible, which leaves the loop for the throw.
    rc = ::inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), piece.data(), piece.data() + (piece.size() - z.avail_out));
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("not a zlib stream");
  return out;
}

Bytes deflated_zeros(std::size_t size) {
  z_stream z{};
  deflateInit(&z, 9);
  const Bytes zeros(1 << 16, 0);
  Bytes out, piece(1 << 16);
  for (;;) {
    const std::size_t n = std::min(size, zeros.size());
    size -= n;
    z.next_in = const_cast<Bytef *>(zeros.data());
    z.avail_in = uInt(n);
    // The last block must carry Z_FINISH to end the stream: for 40 MiB, size reaches 0 on the
    // 640th block of 64 KiB.
    const int flush = size == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc;
    // A full output piece may mean more is pending, so deflate runs again until it leaves room.
    do {
      z.next_out = piece.data();
      z.avail_out = uInt(piece.size());
      rc = ::deflate(&z, flush);
      out.insert(out.end(), piece.data(), piece.data() + (piece.size() - z.avail_out));
    } while (z.avail_out == 0);
    if (rc == Z_STREAM_END) break;
  }
  deflateEnd(&z);
  return out;
}

bool libpng_reads(const Bytes &file) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, quiet);
  png_infop info = png_create_info_struct(png);
  Reading reading{&file};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reading, read_from);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr); // the image and the end
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

} // namespace cvn::service::png_samples
