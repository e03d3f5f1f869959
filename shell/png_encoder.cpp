#include "png_encoder.h"

#include <QtEndian>
#include <libdeflate.h>
#include <memory>
#include <vector>

namespace cvn {

namespace {

void append_u32(QByteArray &out, quint32 value) {
  char bytes[4];
  qToBigEndian(value, bytes);
  out.append(bytes, 4);
}

// A chunk: its length, its type, its data and the CRC-32 of type and data.
void append_chunk(QByteArray &out, const char type[4], const QByteArray &data) {
  append_u32(out, quint32(data.size()));
  const qsizetype type_at = out.size();
  out.append(type, 4).append(data);
  append_u32(out, libdeflate_crc32(0, out.constData() + type_at, size_t(data.size()) + 4));
}

// Each row behind its filter-type byte, as the IDAT stream carries it before deflate.
std::vector<unsigned char> filtered_rows(const QImage &pixels, int row_bytes,
                                         PngOptions::Filter filter) {
  const bool up = filter == PngOptions::Filter::Up;
  std::vector<unsigned char> rows(size_t(row_bytes + 1) * size_t(pixels.height()));
  unsigned char *out = rows.data();
  for (int y = 0; y < pixels.height(); ++y) {
    const uchar *row = pixels.constScanLine(y);
    *out++ = up ? 2 : 0;
    if (up && y > 0) {
      const uchar *above = pixels.constScanLine(y - 1);
      for (int i = 0; i < row_bytes; ++i)
        out[i] = static_cast<unsigned char>(row[i] - above[i]);
    } else {
      std::copy(row, row + row_bytes, out); // "Up" on the first row is the row itself
    }
    out += row_bytes;
  }
  return rows;
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};

} // namespace

QByteArray encode_png(const QImage &image, PngOptions options) {
  if (image.isNull()) return {};
  const bool alpha = image.hasAlphaChannel();
  const QImage pixels =
      image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  if (pixels.isNull()) return {};
  const int row_bytes = pixels.width() * (alpha ? 4 : 3);
  const std::vector<unsigned char> rows = filtered_rows(pixels, row_bytes, options.filter);

  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
      libdeflate_alloc_compressor(qBound(0, options.deflate_level, 12)));
  if (!compressor) return {};
  QByteArray idat(qsizetype(libdeflate_zlib_compress_bound(compressor.get(), rows.size())),
                  Qt::Uninitialized);
  const size_t packed = libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(),
                                                 idat.data(), size_t(idat.size()));
  if (packed == 0) return {};
  idat.truncate(qsizetype(packed));

  QByteArray header;
  append_u32(header, quint32(pixels.width()));
  append_u32(header, quint32(pixels.height()));
  // Bit depth 8; colour type RGB (2) or RGBA (6); deflate; filter method 0 (a filter-type
  // byte per row); no interlace.
  header.append(char(8)).append(char(alpha ? 6 : 2)).append(3, char(0));

  QByteArray png("\x89PNG\r\n\x1A\n", 8);
  png.reserve(idat.size() + 64);
  append_chunk(png, "IHDR", header);
  append_chunk(png, "IDAT", idat);
  append_chunk(png, "IEND", {});
  return png;
}

} // namespace cvn
