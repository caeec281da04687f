#pragma once

#include <QImage>

#include "raster/picture.h"

namespace kt::widgets {

// The seam between the core's pictures and Qt's images, which only the
// window and the tests use.

// The picture's pixels seen as a read-only QImage (Format_RGB32 or
// Format_ARGB32), not copied: for painting. It shares no ownership, so it
// must not outlive the picture's pixels: make it where it is painted, from
// the picture as it is then. (A QImage that shared the pixels would make
// the next mark drawn into the picture copy them, and show stale pixels.)
QImage imageView(const kt::raster::Picture& picture);

// The picture as a QImage of its own, copied.
QImage toImage(const kt::raster::Picture& picture);

// The image's pixels as a picture of its own, copied: Format_RGB32 and
// Format_ARGB32 as they are, other images converted as Qt converts them, to
// Format_ARGB32 when they have an alpha channel, else to Format_RGB32. A
// null image gives a null picture.
kt::raster::Picture toPicture(const QImage& image);

}  // namespace kt::widgets
