// The images of the form photo screen: a camera photo made upright and exactly 1150 pixels
// wide for its upload (PNG), a page fetched from the service held at most 1150 wide, and
// the 304-wide thumbnails of the tiles. Every input may be malformed: the outcome is an
// image or a fault the screen can name, never a crash and never an unbounded allocation.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <variant>

namespace cvn::photos {

inline constexpr int kPageWidth = 1150;     // a page as uploaded, and the widest one held
inline constexpr int kThumbnailWidth = 304; // a page in its tile
// What a photo may be: its file, each side as stored, and the page it makes (a page
// several times taller than wide is no photo of a form).
inline constexpr qint64 kMaxPhotoBytes = 64 * 1024 * 1024;
inline constexpr int kMaxSide = 20000;
inline constexpr int kMaxPageHeight = 4 * kPageWidth;

enum class PhotoFault {
  Empty,      // no bytes at all
  TooLarge,   // more bytes than a photo has
  NotAnImage, // bytes no decoder reads
  BadSize,    // sides of zero or beyond reason, or a page of a shape no form has
  NotEncoded, // the PNG encoder failed
};

// What the screen tells the driver about a photo it cannot use.
QString describe(PhotoFault fault);

// A photo ready to go up as one page: upright, kPageWidth wide, opaque, and its PNG.
struct PagePhoto {
  QImage image;
  QByteArray png;
};
using PhotoOutcome = std::variant<PagePhoto, PhotoFault>;

// `size` scaled to `width` with its height in proportion, the fraction cut off
// (4000x3000 at 1150 is 1150x862).
QSize scaled_to_width(QSize size, int width);

// The camera's bytes (JPEG, or what a photo library holds) as a page: the EXIF orientation
// applied, scaled up or down to exactly kPageWidth, drawn on white, encoded as PNG. A JPEG
// is scaled by the decoder itself (DCT scaling) before the last smooth step.
PhotoOutcome prepare_camera_photo(const QByteArray &bytes);

// A page fetched from the service as the screen holds it: scaled down to kPageWidth when
// wider, kept as it is otherwise. Null for a null or absurdly sized image.
QImage held_stored_page(const QImage &fetched);

// A tile's thumbnail of a held page: drawn on white, kThumbnailWidth wide.
QImage thumbnail(const QImage &page);

} // namespace cvn::photos
