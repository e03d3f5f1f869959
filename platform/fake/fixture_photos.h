// Photos for tests, made in memory: JPEGs of a pale page with a dark red band along the
// top edge of its stored pixels, and the same with an EXIF orientation tag, as a phone
// stores a photo taken upright.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

namespace cvn::platform::fixtures {

inline const QColor kPaper{240, 236, 226};
inline const QColor kBand{170, 20, 30};

// A JPEG of `stored` pixels: the page, its band over the top eighth.
QByteArray page_jpeg(QSize stored, int quality = 90);
// `jpeg` with an APP1 EXIF segment right after its start marker, holding one tag:
// Orientation (0x0112) = `orientation` (1 to 8 in the TIFF/EXIF numbering).
QByteArray with_exif_orientation(const QByteArray &jpeg, quint16 orientation);
// A portrait photo as a phone stores it: 400x300 pixels with Orientation 6 (turn a
// quarter clockwise to view), so upright it is 300x400 with the band along its right edge.
QByteArray portrait_photo_tagged();

} // namespace cvn::platform::fixtures
