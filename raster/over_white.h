#pragma once

#include <QRect>
#include <cstdint>

#include "raster/picture.h"
#include "raster/picture_rows.h"

namespace kt::raster {

// A 32-bit ARGB pixel (not premultiplied) composed over white: each colour
// channel c of alpha a becomes (c * a + 255 * (255 - a) + 127) / 255, so
// an opaque pixel keeps its colours exactly. The result is opaque.
inline uint32_t overWhite(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb;
  const uint32_t white = 255 * (255 - a) + 127;
  const auto channel = [&](int shift) { return (((argb >> shift) & 0xFF) * a + white) / 255; };
  return 0xFF000000u | channel(16) << 16 | channel(8) << 8 | channel(0);
}

// The area of a picture with alpha composed over white, as a 32-bit RGB
// picture of the area's size: what the formats without transparency (JPEG,
// BMP, GIF) show of it.
Picture composedOverWhite(const PictureRows& picture, const QRect& area);

}  // namespace kt::raster
