#pragma once

#include <QSize>

namespace kt::raster {

// Whether an EXIF orientation turns the picture a quarter (width and height
// change places): 5 to 8.
constexpr bool swapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The size a picture of `stored` size shows at once the orientation turned
// it, and back: the same sides, in the other order for a quarter turn.
inline QSize turnedSize(QSize stored, int orientation) {
  return swapsSides(orientation) ? stored.transposed() : stored;
}

}  // namespace kt::raster
