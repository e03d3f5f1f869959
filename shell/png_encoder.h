// PNG bytes of an image, written for speed: one row filter for every row and libdeflate at
// a low level, in one IDAT chunk. On a photographed page that is about a sixth of the time
// of libpng's defaults (zlib level 6, adaptive filtering) for a PNG a few per cent larger.
#pragma once

#include <QByteArray>
#include <QImage>

namespace cvn {

struct PngOptions {
  int deflate_level = 2; // libdeflate's 0 to 12
  // The row filter of every row. "Up" (the byte above) packs photographs about as well as
  // choosing a filter per row, and costs nothing to choose.
  enum class Filter { None, Up } filter = Filter::Up;
};

// 8-bit RGB, or RGBA when the image has an alpha channel; empty when the image is null or
// the encoder fails.
QByteArray encode_png(const QImage &image, PngOptions options = {});

} // namespace cvn
