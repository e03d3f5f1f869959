// The form photo pipeline on its own: sizes as uploaded and held, the EXIF orientation
// applied (read back pixel by pixel), and bytes that are no usable photo.
#include "exam/form_photo_pipeline.h"
#include "platform/fake/fixture_photos.h"
#include "shell/png_encoder.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

namespace cvn::photos {
namespace {

namespace fixtures = platform::fixtures;

// Feeds raw bytes to prepare_camera_photo, which gives either a PagePhoto or a PhotoFault, and
// checks both the held image and the PNG made from it by decoding the PNG again. Pages fetched
// from storage take another path, through held_stored_page and thumbnail, with other size rules.
// The last test checks the PNG encoder alone, pixel for pixel. A PNG that cannot be decoded comes
// back as a null image, which then fails the caller's comparison.
QImage decoded_png(const QByteArray &png) {
  QBuffer buffer;
  buffer.setData(png);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  return reader.read();
}

PagePhoto photo_of(const PhotoOutcome &outcome) {
  const auto *photo = std::get_if<PagePhoto>(&outcome);
  // The message is built only when the check fails, so std::get is not reached while a photo is
  // held, where it would throw. After a fault the caller gets an empty PagePhoto and carries on.
  EXPECT_TRUE(photo) << "fault " << int(std::get<PhotoFault>(outcome));
  return photo ? *photo : PagePhoto{};
}

bool near(QColor a, QColor b) {
  // Colours have passed through lossy JPEG and scaling, so each channel may be off by up to 39.
  // Alpha is not compared.
  return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
         std::abs(a.blue() - b.blue()) < 40;
}

// A baseline JPEG whose frame header claims other dimensions than its pixels have.
QByteArray with_declared_size(QByteArray jpeg, int width, int height) {
  // FF C0 opens the baseline frame header. Two length bytes and one precision byte follow it, so
  // the height is at offsets 5 and 6 and the width at 7 and 8, high byte first: 30000 is 0x7530,
  // written as 75 30.
  const qsizetype sof = jpeg.indexOf("\xFF\xC0");
  EXPECT_GT(sof, 0);
  jpeg[sof + 5] = char(height >> 8);
  jpeg[sof + 6] = char(height & 0xFF);
  jpeg[sof + 7] = char(width >> 8);
  jpeg[sof + 8] = char(width & 0xFF);
  return jpeg;
}

TEST(PhotoPipeline, EveryPhotoGoesUpExactly1150WideWithItsHeightCut) {
  struct Row {
    const char *what;
    QByteArray bytes;
    QSize uploaded;
  };
  // The height is cut, not rounded: 3000 * 1150 / 4000 is 862.5 and gives 862.
  const Row rows[] = {
      {"a 12-megapixel photo, reduced", fixtures::page_jpeg({4000, 3000}), {1150, 862}},
      {"a small photo, enlarged", fixtures::page_jpeg({800, 600}), {1150, 862}},
      {"already the page's width", fixtures::page_jpeg({1150, 1488}), {1150, 1488}},
      {"a tiny square", fixtures::page_jpeg({3, 3}), {1150, 1150}},
      {"upright portrait, stored turned", fixtures::portrait_photo_tagged(), {1150, 1533}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    const PagePhoto photo = photo_of(prepare_camera_photo(row.bytes));
    EXPECT_EQ(photo.image.size(), row.uploaded);
    EXPECT_FALSE(photo.image.hasAlphaChannel());
    ASSERT_TRUE(photo.png.startsWith("\x89PNG\r\n\x1A\n"));
    EXPECT_EQ(decoded_png(photo.png).size(), row.uploaded);
  }
}

TEST(PhotoPipeline, TheExifOrientationIsAppliedSoThePageComesOutUpright) {
  // The band lies along the top of the stored pixels; each orientation says where that
  // top edge belongs when the photo is viewed.
  struct Row {
    quint16 orientation;
    QSize uploaded;
    QPoint band, paper; // as shares of the upright page: 0, 1 or 2 of 2
  };
  const Row rows[] = {
      {1, {1150, 862}, {1, 0}, {1, 2}},  // as stored: band at the top
      {3, {1150, 862}, {1, 2}, {1, 0}},  // turned half round: band at the bottom
      {6, {1150, 1533}, {2, 1}, {0, 1}}, // a quarter clockwise: band at the right
      {8, {1150, 1533}, {0, 1}, {2, 1}}, // a quarter anticlockwise: band at the left
  };
  const QByteArray stored = fixtures::page_jpeg({400, 300});
  for (const Row &row : rows) {
    SCOPED_TRACE(row.orientation);
    const PagePhoto photo =
        photo_of(prepare_camera_photo(fixtures::with_exif_orientation(stored, row.orientation)));
    ASSERT_EQ(photo.image.size(), row.uploaded);
    const QImage png = decoded_png(photo.png);
    auto at = [&](QPoint share) {
      // Share 2 of a width of 1150 is 1150, one past the last column, and is pulled back to 1145;
      // share 0 becomes 4. The samples so stay a few pixels inside the edges.
      const int x = qBound(4, share.x() * png.width() / 2, png.width() - 5);
      const int y = qBound(4, share.y() * png.height() / 2, png.height() - 5);
      return png.pixelColor(x, y);
    };
    EXPECT_TRUE(near(at(row.band), fixtures::kBand)) << at(row.band).name().toStdString();
    // The opposite side has to be plain paper, so a band colour spread over the whole page would
    // not pass.
    EXPECT_TRUE(near(at(row.paper), fixtures::kPaper)) << at(row.paper).name().toStdString();
  }
}

TEST(PhotoPipeline, BytesThatAreNoUsablePhotoAreRefusedWithAFault) {
  const QByteArray jpeg = fixtures::page_jpeg({64, 48});
  struct Row {
    const char *what;
    QByteArray bytes;
    PhotoFault fault;
  };
  // Some rows also fix which check wins. The oversized bytes are no image either, yet count as
  // TooLarge, and the 30000 header is judged by its claim, not its 64 by 48 pixels. The strips
  // fail by their scaled height: 2 * 1150 / 5000 cuts to 0 rows, and 400 * 1150 / 4 makes 115000.
  const Row rows[] = {
      {"no bytes", {}, PhotoFault::Empty},
      {"more than a photo has", QByteArray(kMaxPhotoBytes + 1, '\xFF'), PhotoFault::TooLarge},
      {"text", QByteArray("this is not a photo of a form"), PhotoFault::NotAnImage},
      {"a JPEG cut inside its header", jpeg.left(40), PhotoFault::NotAnImage},
      {"a header claiming 30000 pixels a side", with_declared_size(jpeg, 30000, 30000),
       PhotoFault::BadSize},
      {"a header claiming a zero height", with_declared_size(jpeg, 64, 0), PhotoFault::NotAnImage},
      {"a strip too wide to make one row", fixtures::page_jpeg({5000, 2}), PhotoFault::BadSize},
      {"a strip far taller than any page", fixtures::page_jpeg({4, 400}), PhotoFault::BadSize},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    const PhotoOutcome outcome = prepare_camera_photo(row.bytes);
    ASSERT_TRUE(std::holds_alternative<PhotoFault>(outcome));
    EXPECT_EQ(std::get<PhotoFault>(outcome), row.fault);
    EXPECT_FALSE(describe(row.fault).isEmpty());
  }
}

TEST(PhotoPipeline, ATransparentPictureGoesUpOnWhite) {
  QImage clear(200, 100, QImage::Format_ARGB32);
  // Qt's transparent is black with zero alpha, so merely dropping the alpha would give a black
  // page.
  clear.fill(Qt::transparent);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  clear.save(&buffer, "PNG");
  const PagePhoto photo = photo_of(prepare_camera_photo(png));
  EXPECT_EQ(decoded_png(photo.png).pixelColor(500, 200), QColor(Qt::white));
}

TEST(PhotoPipeline, StoredPagesAreHeldAtMost1150WideAndEveryThumbnailIs304) {
  struct Row {
    QSize fetched, held, thumb;
  };
  // Unlike a camera photo, a narrow stored page is not enlarged: 1000 stays 1000. Thumbnail
  // heights are cut too, as 862 * 304 / 1150 is 227.9 and gives 227.
  const Row rows[] = {
      {{2000, 2600}, {1150, 1495}, {304, 395}},
      {{1000, 1300}, {1000, 1300}, {304, 395}},
      {{1150, 862}, {1150, 862}, {304, 227}},
      {{200, 100}, {200, 100}, {304, 152}},
  };
  for (const Row &row : rows) {
    QImage fetched(row.fetched, QImage::Format_RGB32);
    fetched.fill(Qt::gray);
    const QImage held = held_stored_page(fetched);
    EXPECT_EQ(held.size(), row.held);
    EXPECT_EQ(thumbnail(held).size(), row.thumb);
  }
  EXPECT_TRUE(held_stored_page(QImage()).isNull());
  EXPECT_TRUE(held_stored_page(QImage(5000, 2, QImage::Format_RGB32)).isNull());
}

TEST(PngEncoder, EveryPixelComesBackWithAndWithoutAlphaUnderEitherFilter) {
  QImage rgba(37, 11, QImage::Format_ARGB32);
  // Every second pixel is opaque and the rest have an alpha of x * 6, which is 0 in the first
  // column, so colours under full transparency have to survive as well.
  for (int y = 0; y < rgba.height(); ++y)
    for (int x = 0; x < rgba.width(); ++x)
      rgba.setPixel(x, y, qRgba(x * 7, y * 23, (x * y) % 256, (x + y) % 2 ? 255 : x * 6));
  const QImage rgb = rgba.convertToFormat(QImage::Format_RGB32);
  for (const QImage &image : {rgba, rgb})
    for (PngOptions::Filter filter : {PngOptions::Filter::None, PngOptions::Filter::Up}) {
      const QImage back = decoded_png(encode_png(image, {2, filter}));
      EXPECT_EQ(back.hasAlphaChannel(), image.hasAlphaChannel());
      // Both sides are brought to one format first, as the decoder may choose another pixel layout
      // for the same picture.
      EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32),
                image.convertToFormat(QImage::Format_ARGB32));
    }
  EXPECT_TRUE(encode_png(QImage()).isEmpty());
}

} // namespace
} // namespace cvn::photos
