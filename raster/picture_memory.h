#pragma once

#include <QImage>
#include <cstdint>

namespace kt::raster {

// Largest picture the program takes on: 2^30 pixels (4 GiB in memory), no
// side above 2^24 pixels. A 30000 x 30000 picture fits.
constexpr int64_t kMaxPicturePixels = int64_t{1} << 30;
constexpr int64_t kMaxPictureSide = int64_t{1} << 24;

// A new, uninitialised 32-bit RGB picture of the given size, or with
// `alpha` a 32-bit ARGB one (not premultiplied). Throws kt::Error when the
// size is beyond the limits above or memory runs out.
QImage newPicture(int64_t width, int64_t height, bool alpha = false);

}  // namespace kt::raster
