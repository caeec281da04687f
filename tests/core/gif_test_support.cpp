/*
 * Turns encoder output back into values a test can compare, along two separate paths. readCodes
 * unpacks raw image data into codes with their widths and keeps no pixel table, so it shows
 * exactly which codes were sent. decodeWithGiflib lets giflib judge a whole file and copies the
 * result into a Decoded; wrapImageData supplies the file around bare image data for it. The
 * remaining helpers build expected values and readable failure text.
 */
#include "gif_test_support.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace gif_test {

std::string toString(const std::vector<Code>& list) {
  std::string s;
  for (const Code& c : list) s += std::to_string(c.code) + "/" + std::to_string(c.width) + " ";
  return s;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Code.
void PrintTo(const Code& code, std::ostream* os) { *os << code.code << "/" << code.width; }

std::vector<Code> readCodes(const Bytes& data) {
  std::vector<Code> out;
  if (data.empty()) {
    ADD_FAILURE() << "no image data";
    return out;
  }
  const int codeSize = data[0];
  // Join the sub-blocks.
  Bytes stream;
  // Byte 0 is the code size, so the first sub-block's length byte is at 1.
  std::size_t pos = 1;
  for (;;) {
    if (pos >= data.size()) {
      ADD_FAILURE() << "image data end without terminator";
      return out;
    }
    const std::size_t n = data[pos++];
    // A zero length is the terminator; pos already stands behind it, which the check after the
    // loop relies on.
    if (n == 0) break;
    if (pos + n > data.size()) {
      ADD_FAILURE() << "sub-block runs past the data";
      return out;
    }
    stream.insert(stream.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
                  data.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  }
  EXPECT_EQ(pos, data.size()) << "bytes after the terminator";

  const uint32_t clear = 1u << codeSize;
  const uint32_t end = clear + 1;
  const uint32_t firstFree = clear + 2;
  int width = codeSize + 1;
  uint32_t sinceClear = 0;
  std::size_t bit = 0;
  for (;;) {
    // Checked before any bit is taken, so the indexing below stays inside the stream.
    if (bit + static_cast<std::size_t>(width) > stream.size() * 8) {
      ADD_FAILURE() << "code stream ends without an end code";
      return out;
    }
    uint32_t code = 0;
    for (int i = 0; i < width; ++i, ++bit)
      code |= static_cast<uint32_t>((stream[bit / 8] >> (bit % 8)) & 1u) << i;
    out.push_back({code, width});
    if (code == end) break;
    // The clear code was itself listed at the old, possibly wider width; only the code after it is
    // read at codeSize + 1 bits.
    if (code == clear) {
      width = codeSize + 1;
      sinceClear = 0;
      continue;
    }
    // With code size 8, firstFree is 258 and the width 9: after 255 codes 258 + 255 - 1 = 512, so
    // the 256th code is read at 10 bits.
    ++sinceClear;
    // After k codes the decoder's next free entry is F + k - 1.
    if (firstFree + sinceClear - 1 == (1u << width) && width < 12) ++width;
  }
  // Up to 7 padding bits may fill the last byte.
  EXPECT_LT(stream.size() * 8 - bit, 8u) << "whole bytes left after the end code";
  return out;
}

std::vector<Code> codes(std::initializer_list<uint32_t> values, int width) {
  std::vector<Code> out;
  for (uint32_t v : values) out.push_back({v, width});
  return out;
}

namespace {

// Read position in a buffer it does not own; giflib hands it back through UserData.
struct Reader {
  const Bytes* bytes;
  std::size_t pos;
};

// Copies at most what is left, so pos never passes the end and the subtraction cannot wrap. At the
// end it returns a short count or 0, which giflib takes as a failed read.
int readFromMemory(GifFileType* gif, GifByteType* buffer, int size) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  const std::size_t left = reader->bytes->size() - reader->pos;
  const std::size_t n =
      static_cast<std::size_t>(size) < left ? static_cast<std::size_t>(size) : left;
  std::memcpy(buffer, reader->bytes->data() + reader->pos, n);
  reader->pos += n;
  return static_cast<int>(n);
}

}  // namespace

Decoded decodeWithGiflib(const Bytes& file) {
  Decoded d;
  // Lives on the stack, so gif must be closed before this function returns.
  Reader reader{&file, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, readFromMemory, &error);
  if (gif == nullptr) {
    d.error = GifErrorString(error);
    return d;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    // giflib reads the stream through to the trailer and then refuses a file
    // that holds no image at all; that is the file of an empty piece.
    if (gif->Error == D_GIF_ERR_NO_IMAG_DSCR && gif->ImageCount == 0) {
      d.ok = true;
      d.screenWidth = gif->SWidth;
      d.screenHeight = gif->SHeight;
    }
    // Also set for the file without an image, so ok, not an empty error, tells success.
    d.error = GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return d;
  }
  d.ok = true;
  d.screenWidth = gif->SWidth;
  d.screenHeight = gif->SHeight;
  d.imageCount = gif->ImageCount;
  if (gif->ImageCount > 0) {
    const SavedImage& image = gif->SavedImages[0];
    d.width = image.ImageDesc.Width;
    d.height = image.ImageDesc.Height;
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    if (map != nullptr)
      for (int i = 0; i < map->ColorCount; ++i)
        d.colors.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
    // Copied out one byte per pixel, because DGifCloseFile frees the raster.
    d.indices.assign(image.RasterBits,
                     image.RasterBits + static_cast<std::size_t>(d.width) * d.height);
    // Without a graphics control extension the call fails and transparentIndex keeps its -1.
    GraphicsControlBlock control;
    if (DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK)
      d.transparentIndex = control.TransparentColor;
  }
  DGifCloseFile(gif, &error);
  return d;
}

// Sizes go out low byte first: 4000 becomes A0 0F. The screen descriptor announces no global
// table, so the frame carries its own: flag 0x80 plus colorBits - 1, then 3 << colorBits zero
// bytes, 768 for 8 bits.
Bytes wrapImageData(int width, int height, int colorBits, const Bytes& imageData) {
  const auto lo = [](int v) { return static_cast<uint8_t>(v & 0xFF); };
  const auto hi = [](int v) { return static_cast<uint8_t>(v >> 8); };
  Bytes f = {'G', 'I', 'F', '8', '7', 'a', lo(width), hi(width), lo(height), hi(height), 0, 0, 0};
  const Bytes descriptor = {
      0x2C,      0,         0,          0,          0,
      lo(width), hi(width), lo(height), hi(height), static_cast<uint8_t>(0x80 | (colorBits - 1))};
  f.insert(f.end(), descriptor.begin(), descriptor.end());
  f.insert(f.end(), static_cast<std::size_t>(3) << colorBits, 0);
  f.insert(f.end(), imageData.begin(), imageData.end());
  f.push_back(0x3B);
  return f;
}

kt::raster::PieceRaster solidRaster(int w, int h, kt::gif::Rgb c, kt::raster::RasterKind kind) {
  kt::raster::PieceRaster raster(w, h, kind);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) raster.setPixel(x, y, c.r, c.g, c.b);
  return raster;
}

kt::gif::Rgb pixelOf(const kt::raster::PieceRaster& raster, int x, int y) {
  kt::gif::Rgb c;
  raster.pixel(x, y, c.r, c.g, c.b);
  return c;
}

std::string hex(const Bytes& bytes) {
  std::string s;
  // Two digits, the space and the terminating null just fit.
  char buf[4];
  for (uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    s += buf;
  }
  return s;
}

}  // namespace gif_test
