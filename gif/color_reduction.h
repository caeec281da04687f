#pragma once

#include <cstdint>
#include <vector>

#include "gif/color_map.h"
#include "gif/gif_settings.h"

namespace kt::raster {
class PieceRaster;
}

namespace kt::gif {

// An 8-bit palette raster: the result of reducing a direct-colour raster.
// One index per pixel, rows from the top, no row padding.
struct PaletteRaster {
  int width = 0;
  int height = 0;
  std::vector<Rgb> palette;
  std::vector<uint8_t> indices;
};

// 236 colours fitted to the raster by the octree, set between the 20 static
// colours: entries 0..9 and 246..255 are the static colours, 10..245 the
// fitted ones in walk order, then black for any left over.
std::vector<Rgb> optimizedPalette(const kt::raster::PieceRaster& raster);

// Maps every pixel to the nearest palette entry through TFastColorLookup,
// visiting rows alternately left to right and right to left from the top:
// the first pixel met in an empty colour cell decides that cell's answer.
void mapNearest(const kt::raster::PieceRaster& raster, const std::vector<Rgb>& palette,
                uint8_t* out);

// The 216-entry colour cube: entry 36r + 6g + b is (51r, 51g, 51b).
std::vector<Rgb> colorCubePalette();
// Cube entry of a colour: each channel goes to level (value + 3) div 51.
uint8_t colorCubeIndex(uint8_t r, uint8_t g, uint8_t b);

// Reduces a raster with the given method.
PaletteRaster reduceColors(const kt::raster::PieceRaster& raster, TReductionMethod method);

}  // namespace kt::gif
