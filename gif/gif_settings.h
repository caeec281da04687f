#pragma once

#include <cstdint>

namespace kt::gif {

// How a direct-colour raster is reduced to a palette.
enum class TReductionMethod : uint8_t {
  FixedColorCube = 6,             // the 216-entry colour cube, no fitting
  OptimizedWithSystemColors = 8,  // 236 fitted colours between the 20 static colours
  OptimizedColors = 9,            // up to 256 colours fitted to the raster alone
};

// How a pixel takes its palette index after reduction: the nearest colour,
// without error diffusion, is the only mode there is.
enum class TColorMappingMode : uint8_t { NearestColor = 0 };

// The image-data encoder chosen when an image is saved.
enum class TGIFCoding : uint8_t {
  LzwCodes = 0,        // dictionary LZW coding: not available, saving fails
  RunLengthCodes = 1,  // TRLEEncoder
};

// How a piece's image data are compressed: our run-length codes (the
// format's default) or giflib's LZW coding of the same palette and frame.
enum class GifCompression : uint8_t { Runs, Lzw };

// Which palette GIF pieces get. Standard: the format's own rule (the fixed
// colour cube until a split of equal pieces or rectangles switches the
// run-wide default to the fitted palette; rectangles keep their exact
// colours). Adaptive: every piece, rectangles included, reduced to its own
// best 256 colours. Web: every piece on the fixed colour cube.
enum class GifPalette : uint8_t { Standard, Adaptive, Web };

}  // namespace kt::gif
