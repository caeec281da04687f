/*
 * Turns a direct-colour raster into a palette and one index per pixel. reduceColors sizes the
 * index buffer, then either fits colours with the octree and maps pixels through a nearest-colour
 * lookup, or uses the fixed cube, where the index is pure arithmetic. The fitted routes read the
 * raster twice: all rows must have entered the quantizer before its colours are taken and any
 * pixel is mapped.
 */
#include "gif/color_reduction.h"

#include <array>

#include "gif/fast_color_lookup.h"
#include "gif/gif_exception.h"
#include "gif/octree_quantizer.h"
#include "gif/system_palette.h"
#include "raster/piece_raster.h"

namespace kt::gif {

namespace {

constexpr int kFittedColors = 236;

// Level k starts at value 51k - 3: 47 gives 50 / 51 = 0, 48 gives 51 / 51 = 1, and 255 gives 258 /
// 51 = 5, so no level passes 5.
constexpr std::array<uint8_t, 256> makeCubeLevels() {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) t[static_cast<std::size_t>(v)] = static_cast<uint8_t>((v + 3) / 51);
  return t;
}

constexpr std::array<uint8_t, 256> kCubeLevel = makeCubeLevels();

}  // namespace

std::vector<Rgb> optimizedPalette(const kt::raster::PieceRaster& raster) {
  TColorQuantizer quantizer(kFittedColors);
  for (int y = 0; y < raster.height(); ++y) quantizer.addRow(raster.row(y), raster.width());
  const std::vector<Rgb> fitted = quantizer.colors();

  const auto& system = defaultPalette();
  // Starting from all black means slots the octree leaves unfilled still hold a defined colour.
  std::vector<Rgb> palette(256, Rgb{0, 0, 0});
  for (std::size_t i = 0; i < 10; ++i) palette[i] = system[i];
  for (std::size_t i = 0; i < fitted.size() && i < kFittedColors; ++i) palette[10 + i] = fitted[i];
  // The second half of the static colours starts at 246 because 10 + 236 fitted slots come before
  // it.
  for (std::size_t i = 0; i < 10; ++i) palette[246 + i] = system[10 + i];
  return palette;
}

void mapNearest(const kt::raster::PieceRaster& raster, const std::vector<Rgb>& palette,
                uint8_t* out) {
  // The lookup lives for one call, so cell answers settled by one raster never reach another.
  TFastColorLookup lookup(palette);
  const int w = raster.width();
  for (int y = 0; y < raster.height(); ++y) {
    const uint8_t* in = raster.row(y);
    uint8_t* row = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    if (y % 2 == 0) {
      // Pixels are stored blue, green, red, hence the reversed byte order in the call.
      for (int x = 0; x < w; ++x, in += 3) row[x] = lookup.lookup(in[2], in[1], in[0]);
    } else {
      in += static_cast<std::size_t>(w - 1) * 3;
      for (int x = w - 1; x >= 0; --x, in -= 3) row[x] = lookup.lookup(in[2], in[1], in[0]);
    }
  }
}

std::vector<Rgb> colorCubePalette() {
  std::vector<Rgb> palette;
  palette.reserve(216);
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        palette.push_back(Rgb{static_cast<uint8_t>(51 * r), static_cast<uint8_t>(51 * g),
                              static_cast<uint8_t>(51 * b)});
  return palette;
}

// For (255, 100, 0) the levels are 5, 2 and 0, giving 180 + 12 + 0 = 192, the entry (255, 102, 0).
uint8_t colorCubeIndex(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint8_t>(36 * kCubeLevel[r] + 6 * kCubeLevel[g] + kCubeLevel[b]);
}

PaletteRaster reduceColors(const kt::raster::PieceRaster& raster, TReductionMethod method) {
  PaletteRaster out;
  out.width = raster.width();
  out.height = raster.height();
  out.indices.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  switch (method) {
    case TReductionMethod::OptimizedWithSystemColors:
      out.palette = optimizedPalette(raster);
      mapNearest(raster, out.palette, out.indices.data());
      break;
    case TReductionMethod::OptimizedColors: {
      // A raster of at most 256 colours keeps them exactly: each is a leaf
      // of its own and no reduction takes place.
      TColorQuantizer quantizer(256);
      for (int y = 0; y < raster.height(); ++y) quantizer.addRow(raster.row(y), raster.width());
      out.palette = quantizer.colors();
      // A raster without pixels yields no leaves; one black entry keeps the palette from being
      // empty.
      if (out.palette.empty()) out.palette.push_back(Rgb{0, 0, 0});
      mapNearest(raster, out.palette, out.indices.data());
      break;
    }
    case TReductionMethod::FixedColorCube: {
      // Each pixel's entry depends on its colour alone, so the visiting
      // order makes no difference here.
      out.palette = colorCubePalette();
      uint8_t* dst = out.indices.data();
      for (int y = 0; y < out.height; ++y) {
        const uint8_t* in = raster.row(y);
        for (int x = 0; x < out.width; ++x, in += 3) *dst++ = colorCubeIndex(in[2], in[1], in[0]);
      }
      break;
    }
    default:
      throw GIFException("Unsupported color reduction method");
  }
  return out;
}

}  // namespace kt::gif
