#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pieces/png_settings.h"

namespace kt::pieces {

// zlib's compression level of PNG pieces (see png_format.cpp).
inline constexpr int kPngZlibLevel = 4;

// The most bytes of filtered rows that PngDeflate::Fast holds for one piece
// (a piece of 4800 x 4600 RGB pixels); a larger piece is compressed by zlib.
inline constexpr std::size_t kFastPngLimit = std::size_t{64} << 20;

// Writes an 8-bit truecolour PNG file (RGB, or RGBA with alpha) a row at a
// time: each row filtered by filterPngRow and compressed as `deflate` says.
// With PngDeflate::Zlib the file is the one libspng 0.7 writes with the
// same rows at compression level 4 and the filters Sub, Up and Paeth: the
// signature, IHDR, IDAT chunks of 8192 bytes (the last shorter) and IEND.
// With PngDeflate::Fast the image data is one IDAT chunk.
class PngWriter {
 public:
  // The file goes into `bytes`, in place of what it held (its memory is
  // reused).
  PngWriter(int width, int height, bool alpha, PngDeflate deflate, QByteArray& bytes);
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // Where the next row's width x 3 (or 4) bytes go before addRow().
  uint8_t* row() { return m_row.data(); }
  void addRow();
  // Ends the file once every row is added.
  void finish();

 private:
  struct Zlib;
  uint8_t* grow(std::size_t more);
  void startChunk(const char* type, std::size_t length);
  void endChunk();
  void compressRow(const uint8_t* filtered, std::size_t length);
  void finishFast();

  int m_height;
  int m_rows = 0;
  std::size_t m_bytesPerPixel;
  std::vector<uint8_t> m_row;
  std::vector<uint8_t> m_above;
  std::vector<uint8_t> m_filtered;  // Zlib: one row; Fast: every row
  QByteArray& m_file;
  qsizetype m_chunkStart = 0;    // where the open chunk's length is
  std::unique_ptr<Zlib> m_zlib;  // null for Fast
};

}  // namespace kt::pieces
