#pragma once

#include <cstdint>

namespace kt::gif {

// How a direct-colour raster is reduced to a palette.
enum class TReductionMethod : uint8_t {
  FixedColorCube = 6,             // the 216-entry colour cube, no fitting
  OptimizedWithSystemColors = 8,  // 236 fitted colours between the 20 static colours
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

}  // namespace kt::gif
