#pragma once

// The tests' seam between the core's pictures and Qt's images: fixtures
// drawn or checked with Qt's tools (QPainter, files saved and read, format
// conversions) handed to the core, and what the core made checked with
// them. Each takes either kind, so that a call reads the same whichever a
// fixture is.

#include <QImage>

#include "raster/picture.h"
#include "widgets/picture_image.h"

namespace kt::test {

// A copy as a QImage (Format_RGB32 or Format_ARGB32).
inline QImage toImage(const kt::raster::Picture& picture) { return kt::widgets::toImage(picture); }
inline QImage toImage(const QImage& image) { return image; }

// A picture of the image's pixels, converted as Qt converts them (see
// kt::widgets::toPicture); a picture as it is, shared.
inline kt::raster::Picture toPicture(const QImage& image) { return kt::widgets::toPicture(image); }
inline kt::raster::Picture toPicture(const kt::raster::Picture& picture) { return picture; }

}  // namespace kt::test

namespace kt::raster {

// A picture and an image are equal as QImages are (found by argument
// lookup, for comparisons in the tests' checks).
inline bool operator==(const Picture& picture, const QImage& image) {
  return kt::widgets::toImage(picture) == image;
}

}  // namespace kt::raster
