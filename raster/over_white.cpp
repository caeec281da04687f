/*
 * Flattens an area of a picture with alpha into a new opaque picture, passing each pixel through
 * overWhite().
 */
#include "raster/over_white.h"

#include <new>
#include <stdexcept>

namespace kt::raster {

Picture composedOverWhite(const PictureRows& picture, const QRect& area) {
  if (!picture.hasAlpha() || !picture.rect().contains(area)) {
    throw std::invalid_argument("composing an area outside the picture or not ARGB32");
  }
  Picture flat(area.size(), Picture::Format::Rgb32);
  // Picture reports failed allocation by being null, so this must come before scanLine() is
  // written through.
  if (flat.isNull()) throw std::bad_alloc();
  for (int y = 0; y < area.height(); ++y) {
    const uint32_t* in = picture.row(area.top() + y) + area.left();
    auto* out = reinterpret_cast<uint32_t*>(flat.scanLine(y));
    for (int x = 0; x < area.width(); ++x) out[x] = overWhite(in[x]);
  }
  return flat;
}

}  // namespace kt::raster
