#pragma once

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "raster/picture.h"

namespace kt::raster {

// Largest picture the program takes on: 2^30 pixels (4 GiB in memory), no
// side above 2^24 pixels. A 30000 x 30000 picture fits.
constexpr int64_t kMaxPicturePixels = int64_t{1} << 30;
constexpr int64_t kMaxPictureSide = int64_t{1} << 24;

// A new, uninitialised 32-bit RGB picture of the given size, or with
// `alpha` a 32-bit ARGB one (not premultiplied). Throws kt::Error when the
// size is beyond the limits above or memory runs out.
Picture newPicture(int64_t width, int64_t height, bool alpha = false);

// Memory for the rows of a picture that a decoder writes in place, from the
// top, and that are read once, soon after: the rows above a point are let
// go of as they are read. On Linux the memory of the whole picture is only
// reserved, and the pages of the rows let go go back to the system, so
// that only the rows between the reading and the decoding take memory;
// elsewhere the memory is held whole. Throws kt::Error as newPicture does.
class PassingRows {
 public:
  PassingRows(int64_t width, int64_t height);
  ~PassingRows();
  PassingRows(const PassingRows&) = delete;
  PassingRows& operator=(const PassingRows&) = delete;

  uchar* bits() const { return m_bits; }
  qsizetype stride() const { return m_stride; }
  std::size_t size() const { return m_size; }
  // The rows above `row` are not read or written again.
  void letGoAbove(int row);

 private:
  uchar* m_bits = nullptr;
  qsizetype m_stride = 0;
  std::size_t m_size = 0;
  std::size_t m_letGo = 0;          // bytes from the start whose pages went back
  std::unique_ptr<uchar[]> m_held;  // the memory where it is held whole
};

}  // namespace kt::raster
