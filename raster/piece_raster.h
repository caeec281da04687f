#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/picture_rows.h"

namespace kt::raster {

// How a piece raster reaches the encoders. Equal pieces and custom lines
// hand over a 24-bit direct-colour raster, which GIF reduces to a palette;
// rectangle pieces and the spacer are device rasters, whose colours GIF
// takes over exactly (at most 256).
enum class RasterKind { Direct24, Device };

// The bitmap of one piece: 24-bit pixels stored blue, green, red, rows from
// the top, each row padded with zero bytes to a multiple of 4 bytes.
class PieceRaster {
 public:
  PieceRaster() = default;
  PieceRaster(int width, int height, RasterKind kind);

  int width() const { return m_width; }
  int height() const { return m_height; }
  RasterKind kind() const { return m_kind; }
  bool empty() const { return m_width <= 0 || m_height <= 0; }
  std::size_t stride() const { return m_stride; }

  uint8_t* row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * m_stride; }
  const uint8_t* row(int y) const {
    return m_pixels.data() + static_cast<std::size_t>(y) * m_stride;
  }

  // Pixel access by colour channels, for tests and small work.
  void setPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b);
  void pixel(int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) const;

  // Copies the picture's pixels in columns left..left+width-1 and rows
  // top..top+height-1 (whole rows at a time). The area must lie inside the
  // picture; a picture with alpha (32-bit ARGB) is composed over white.
  static PieceRaster cut(const PictureRows& picture, int left, int top, int width, int height,
                         RasterKind kind);

  // Stride of a 24-bit row of the given width: ((width * 24 + 31) / 32) * 4.
  static std::size_t strideFor(int width);

 private:
  int m_width = 0;
  int m_height = 0;
  RasterKind m_kind = RasterKind::Direct24;
  std::size_t m_stride = 0;
  std::vector<uint8_t> m_pixels;
};

}  // namespace kt::raster
