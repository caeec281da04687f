/*
 * Turns a piece's pixel rows into an uncompressed 24-bit BMP. writeBmp works out the sizes before
 * the first byte, so it needs no seeking on the device. For a file on disk the whole image is
 * built in memory first and only then handed to saveFileAtomically, so an encoding error leaves
 * the target untouched.
 */
#include "split/bmp_writer.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/error.h"
#include "split/file_output.h"

namespace kt::split {

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint16_t kBitCount = 24;
constexpr uint32_t kBiRgb = 0;

// One header field: its width in bytes (2 or 4) and its value.
struct Field {
  int bytes;
  uint32_t value;
};

// A device may report -1 or take fewer bytes than asked; either differs from size and throws.
void writeAll(QIODevice& out, const char* data, qint64 size) {
  if (out.write(data, size) != size) throw kt::Error("Stream write error");
}

}  // namespace

void writeBmp(const PieceRaster& raster, QIODevice& out) {
  // An empty raster gives no bytes at all, not even headers; the division by height below relies
  // on this return.
  if (raster.empty()) return;

  const std::size_t stride = PieceRaster::strideFor(raster.width());
  const auto height = static_cast<std::size_t>(raster.height());
  constexpr uint32_t kHeaders = kFileHeaderSize + kInfoHeaderSize;
  // bfSize has 32 bits and counts the 54 header bytes too, so the pixels may take 4294967295 - 54
  // = 4294967241 bytes at most. Dividing that limit keeps the test itself from overflowing.
  if (stride > (std::numeric_limits<uint32_t>::max() - kHeaders) / height) {
    throw kt::Error("The piece is too large for a BMP file");
  }
  const auto imageSize = static_cast<uint32_t>(stride * height);

  // The widths must add up to 14 + 40 = 54, the size of the array filled below.
  const std::array<Field, 16> header = {{
      // BITMAPFILEHEADER
      {2, 0x4D42},                // bfType: "BM"
      {4, kHeaders + imageSize},  // bfSize
      {2, 0},                     // bfReserved1
      {2, 0},                     // bfReserved2
      {4, kHeaders},              // bfOffBits: no colour table
      // BITMAPINFOHEADER
      {4, kInfoHeaderSize},                         // biSize
      {4, static_cast<uint32_t>(raster.width())},   // biWidth
      {4, static_cast<uint32_t>(raster.height())},  // biHeight: positive, rows bottom-up
      {2, 1},                                       // biPlanes
      {2, kBitCount},                               // biBitCount
      {4, kBiRgb},                                  // biCompression
      {4, imageSize},                               // biSizeImage
      {4, 0},                                       // biXPelsPerMeter
      {4, 0},                                       // biYPelsPerMeter
      {4, 0},                                       // biClrUsed
      {4, 0},                                       // biClrImportant
  }};

  std::array<char, kHeaders> bytes{};
  std::size_t at = 0;
  for (const Field& f : header) {
    // Low byte first on every machine: 54 becomes 36 00 00 00 in hex.
    for (int i = 0; i < f.bytes; ++i) bytes[at++] = static_cast<char>((f.value >> (8 * i)) & 0xFF);
  }
  writeAll(out, bytes.data(), static_cast<qint64>(bytes.size()));

  // Each row's pixel bytes, then zero bytes up to the stride.
  const std::size_t pixelBytes = static_cast<std::size_t>(raster.width()) * 3;
  // One buffer serves all rows: the copy covers only the pixel bytes, so the padding stays zero.
  std::vector<char> row(stride, 0);
  for (int y = raster.height() - 1; y >= 0; --y) {
    const uint8_t* src = raster.row(y);
    std::copy(src, src + pixelBytes, reinterpret_cast<uint8_t*>(row.data()));
    writeAll(out, row.data(), static_cast<qint64>(stride));
  }
}

QByteArray encodeBmp(const PieceRaster& raster) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  writeBmp(raster, buffer);
  return bytes;
}

void saveBmp(const PieceRaster& raster, const QString& path) {
  saveFileAtomically(path, encodeBmp(raster));
}

}  // namespace kt::split
