#include "pieces/bmp_writer.h"

#include <QBuffer>
#include <QIODevice>
#include <QRect>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/error.h"
#include "raster/over_white.h"

namespace kt::pieces {

using kt::raster::PictureRows;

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

void writeAll(QIODevice& out, const char* data, qint64 size) {
  if (out.write(data, size) != size) throw kt::Error("Stream write error");
}

// The file header and the info header of a 24-bit bitmap of the given
// size (both at least 1). Fails when the file would exceed 4 GiB.
std::array<char, kFileHeaderSize + kInfoHeaderSize> bmpHeaders(int width, int height) {
  const std::size_t stride = PieceRaster::strideFor(width);
  constexpr uint32_t kHeaders = kFileHeaderSize + kInfoHeaderSize;
  if (stride >
      (std::numeric_limits<uint32_t>::max() - kHeaders) / static_cast<std::size_t>(height)) {
    throw kt::Error("The piece is too large for a BMP file");
  }
  const auto imageSize = static_cast<uint32_t>(stride * static_cast<std::size_t>(height));

  const std::array<Field, 16> header = {{
      // BITMAPFILEHEADER
      {2, 0x4D42},                // bfType: "BM"
      {4, kHeaders + imageSize},  // bfSize
      {2, 0},                     // bfReserved1
      {2, 0},                     // bfReserved2
      {4, kHeaders},              // bfOffBits: no colour table
      // BITMAPINFOHEADER
      {4, kInfoHeaderSize},                // biSize
      {4, static_cast<uint32_t>(width)},   // biWidth
      {4, static_cast<uint32_t>(height)},  // biHeight: positive, rows bottom-up
      {2, 1},                              // biPlanes
      {2, kBitCount},                      // biBitCount
      {4, kBiRgb},                         // biCompression
      {4, imageSize},                      // biSizeImage
      {4, 0},                              // biXPelsPerMeter
      {4, 0},                              // biYPelsPerMeter
      {4, 0},                              // biClrUsed
      {4, 0},                              // biClrImportant
  }};

  std::array<char, kHeaders> bytes{};
  std::size_t at = 0;
  for (const Field& f : header) {
    for (int i = 0; i < f.bytes; ++i) bytes[at++] = static_cast<char>((f.value >> (8 * i)) & 0xFF);
  }
  return bytes;
}

}  // namespace

void writeBmp(const PieceRaster& raster, QIODevice& out) {
  if (raster.empty()) return;
  const auto headers = bmpHeaders(raster.width(), raster.height());
  writeAll(out, headers.data(), static_cast<qint64>(headers.size()));

  // Each row's pixel bytes, then zero bytes up to the stride.
  const std::size_t stride = PieceRaster::strideFor(raster.width());
  const std::size_t pixelBytes = static_cast<std::size_t>(raster.width()) * 3;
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

void encodeBmp(const PictureRows& picture, const QRect& area, QByteArray& bytes) {
  bytes.resize(0);
  if (area.isEmpty()) return;
  if (!picture.rect().contains(area)) throw std::invalid_argument("BMP piece outside the picture");
  // A 24-bit bitmap has no transparency: a picture with alpha shows over
  // white.
  if (picture.hasAlpha()) {
    const kt::raster::WholePicture flat(kt::raster::composedOverWhite(picture, area));
    encodeBmp(flat, flat.rect(), bytes);
    return;
  }
  const auto headers = bmpHeaders(area.width(), area.height());
  const std::size_t stride = PieceRaster::strideFor(area.width());
  const auto width = static_cast<std::size_t>(area.width());
  const std::size_t total = headers.size() + stride * static_cast<std::size_t>(area.height());
  bytes.resize(static_cast<qsizetype>(total));
  char* out = std::copy(headers.begin(), headers.end(), bytes.data());

  // Rows from the bottom up: blue, green, red of each pixel, then zero bytes
  // up to the stride. Each pixel but the last of a row is stored as four
  // bytes whose last one the next pixel overwrites.
  const std::size_t padding = stride - width * 3;
  for (int y = area.bottom(); y >= area.top(); --y) {
    const uint32_t* in = picture.row(y) + area.left();
    for (std::size_t x = 0; x + 1 < width; ++x, out += 3) {
      const uint32_t px = qToLittleEndian(in[x]);
      std::memcpy(out, &px, 4);
    }
    const uint32_t last = in[width - 1];
    out[0] = static_cast<char>(last & 0xFF);
    out[1] = static_cast<char>((last >> 8) & 0xFF);
    out[2] = static_cast<char>((last >> 16) & 0xFF);
    out = std::fill_n(out + 3, padding, '\0');
  }
}

}  // namespace kt::pieces
