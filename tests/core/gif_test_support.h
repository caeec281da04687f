#pragma once

// Helpers shared by the GIF writer tests: an independent code-stream reader,
// a giflib decode of whole files, and small raster builders.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "gif/color_map.h"
#include "raster/piece_raster.h"

namespace gif_test {

using Bytes = std::vector<uint8_t>;

// One code of an image-data stream and the width it was read at.
struct Code {
  uint32_t code;
  int width;
  friend bool operator==(const Code&, const Code&) = default;
};
std::string toString(const std::vector<Code>& codes);
void PrintTo(const Code& code, std::ostream* os);

// Reads image data (code size byte, sub-blocks, terminator) the way an LZW
// decoder does: codes least significant bit first, the width growing when
// the decoder's next table entry reaches 2^width (up to 12) and falling back
// at each clear code; stops after the end code. Fails the current test on a
// malformed stream.
std::vector<Code> readCodes(const Bytes& imageData);

// Codes all of one width, for writing expected lists.
std::vector<Code> codes(std::initializer_list<uint32_t> values, int width = 9);

// A file as giflib reads it: the first frame's indices and colour table.
struct Decoded {
  bool ok = false;
  std::string error;
  int screenWidth = 0;
  int screenHeight = 0;
  int imageCount = 0;
  int width = 0;
  int height = 0;
  std::vector<kt::gif::Rgb> colors;  // the frame's (or the global) table
  std::vector<uint8_t> indices;
  int transparentIndex = -1;
};
Decoded decodeWithGiflib(const Bytes& file);

// A one-frame GIF87a around ready image data, with a black colour table of
// 2^colorBits entries; for judging the encoder alone.
Bytes wrapImageData(int width, int height, int colorBits, const Bytes& imageData);

kt::raster::PieceRaster solidRaster(int w, int h, kt::gif::Rgb color, kt::raster::RasterKind kind);
kt::gif::Rgb pixelOf(const kt::raster::PieceRaster& raster, int x, int y);

std::string hex(const Bytes& bytes);

}  // namespace gif_test
