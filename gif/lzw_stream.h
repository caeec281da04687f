#pragma once

#include <cstdint>
#include <vector>

#include "gif/gif_image.h"

namespace kt::gif {

// The image's GIF stream with LZW image data, written by giflib's encoder:
// the same version, screen, colour tables, extension blocks and pixels as
// TGIFImage::saveToStream writes, but for the screen descriptor's table
// size field, which giflib sets to 7 when there is no global table. A
// frame with pixels needs a colour table of its own; fails with "Color not
// in color table" at a pixel not below its colour count, and with giflib's
// message when the encoder fails.
std::vector<uint8_t> saveLzwBytes(const TGIFImage& image);

}  // namespace kt::gif
