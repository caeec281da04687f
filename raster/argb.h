#pragma once

#include <cstdint>

namespace kt::raster {

// A 32-bit pixel as the program keeps it: 0xAARRGGBB in a native uint32_t,
// alpha not premultiplied (0xFF in a picture without alpha).
using Argb = uint32_t;

constexpr int alphaOf(Argb pixel) { return static_cast<int>(pixel >> 24); }
constexpr int redOf(Argb pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
constexpr int greenOf(Argb pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
constexpr int blueOf(Argb pixel) { return static_cast<int>(pixel & 0xFF); }

// The pixel of these channels, each taken modulo 256.
constexpr Argb rgba(int red, int green, int blue, int alpha) {
  return (static_cast<Argb>(alpha) & 0xFF) << 24 | (static_cast<Argb>(red) & 0xFF) << 16 |
         (static_cast<Argb>(green) & 0xFF) << 8 | (static_cast<Argb>(blue) & 0xFF);
}
constexpr Argb rgb(int red, int green, int blue) { return rgba(red, green, blue, 0xFF); }

}  // namespace kt::raster
