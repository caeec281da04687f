#pragma once

#include <atomic>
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

// The reduction every new TGIFImage takes. FixedColorCube at start; the split
// sets OptimizedWithSystemColors for equal pieces and rectangles and never sets
// it back. Atomic so that images may be made on worker threads.
extern std::atomic<TReductionMethod> DefaultReductionMethod;

}  // namespace kt::gif
