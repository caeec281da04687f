#pragma once

#include <QtGlobal>
#include <cstdint>
#include <functional>

#include "raster/picture.h"

namespace kt::raster {

// Where a reader that hands its rows on while it decodes them puts them:
// rows from the top, each filled in full before the next is asked for.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // Row `y` to fill, width() 32-bit pixels; may wait while as many rows are
  // held as are allowed. Null: the reading is to stop. Asked once a row.
  virtual uint32_t* rowToFill(int y) = 0;
  // The rows above `rows` are filled.
  virtual void rowsFilled(int rows) = 0;
};

// Where the rows of a picture file that are handed on as they are decoded
// go: asked once the header is read, with the picture's size and whether
// its pixels carry alpha (RowSink's rows are then 32-bit ARGB, not
// premultiplied, else 0xFF in the top byte), before any row is decoded.
// Null stops the reading.
using RowsOfPicture = std::function<RowSink*(int width, int height, bool alpha)>;

// The rows of a picture in memory, filled where they are.
class ImageRows final : public RowSink {
 public:
  explicit ImageRows(Picture& picture) : m_bits(picture.bits()), m_stride(picture.bytesPerLine()) {}
  uint32_t* rowToFill(int y) override { return reinterpret_cast<uint32_t*>(m_bits + y * m_stride); }
  void rowsFilled(int) override {}

 private:
  uchar* m_bits;
  qsizetype m_stride;
};

}  // namespace kt::raster
