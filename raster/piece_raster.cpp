/*
 * Cuts one piece out of a picture's rows into a 24-bit bitmap of its own. cut() checks the area,
 * has the constructor size and zero the buffer, then writes only the pixels of each row, so the
 * padding bytes stay zero.
 */
#include "raster/piece_raster.h"

#include <stdexcept>

#include "raster/over_white.h"

namespace kt::raster {

std::size_t PieceRaster::strideFor(int width) {
  if (width <= 0) return 0;
  // Rounds the row's bits up to whole 32-bit words: width 3 gives (72 + 31) / 32 = 3 words, 12
  // bytes for 9 of pixels.
  return ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4;
}

PieceRaster::PieceRaster(int width, int height, RasterKind kind)
    : m_width(width < 0 ? 0 : width), m_height(height < 0 ? 0 : height), m_kind(kind) {
  m_stride = strideFor(m_width);
  m_pixels.assign(m_stride * static_cast<std::size_t>(m_height), 0);
}

void PieceRaster::setPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  uint8_t* p = row(y) + static_cast<std::size_t>(x) * 3;
  p[0] = b;
  p[1] = g;
  p[2] = r;
}

void PieceRaster::pixel(int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) const {
  const uint8_t* p = row(y) + static_cast<std::size_t>(x) * 3;
  b = p[0];
  g = p[1];
  r = p[2];
}

PieceRaster PieceRaster::cut(const PictureRows& picture, int left, int top, int width, int height,
                             RasterKind kind) {
  // The sums are widened so that left + width cannot overflow int and slip past the check.
  if (width < 0 || height < 0 || left < 0 || top < 0 ||
      static_cast<long long>(left) + width > picture.width() ||
      static_cast<long long>(top) + height > picture.height()) {
    throw std::out_of_range("piece lies outside the picture");
  }
  PieceRaster raster(width, height, kind);
  if (raster.empty()) return raster;
  // A 24-bit raster has no transparency: a picture with alpha shows over
  // white.
  const bool alpha = picture.hasAlpha();
  for (int y = 0; y < height; ++y) {
    const uint32_t* in = picture.row(top + y) + left;
    uint8_t* out = raster.row(y);
    for (int x = 0; x < width; ++x) {
      const uint32_t px = alpha ? overWhite(in[x]) : in[x];
      // Each cast keeps the low byte: 0xFF112233 is stored as 33, 22, 11, blue first.
      out[0] = static_cast<uint8_t>(px);
      out[1] = static_cast<uint8_t>(px >> 8);
      out[2] = static_cast<uint8_t>(px >> 16);
      out += 3;
    }
  }
  return raster;
}

}  // namespace kt::raster
