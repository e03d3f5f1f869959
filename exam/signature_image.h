// The signature as it is stored: the drawing turned a quarter turn clockwise onto white.
#pragma once

#include <QByteArray>
#include <QImage>

namespace cvn {

// A bitmap as wide as `drawing` is high and as high as it is wide, opaque white, with the
// drawing put through: move by (-w/2, -h/2), rotate +90 degrees, move by (h/2, w/2). The
// drawing's top edge ends at the right: writing that ran left to right runs top to bottom.
QImage turned_for_storage(const QImage &drawing);

QByteArray png_bytes(const QImage &image);

} // namespace cvn
