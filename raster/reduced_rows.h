#pragma once

#include <cstdint>
#include <vector>

#include "raster/row_sink.h"

namespace kt::raster {

// A side of `side` pixels reduced to 1/reduction, rounded up.
constexpr int reducedSide(int side, int reduction) { return (side + reduction - 1) / reduction; }

// A picture's rows reduced as a reader hands them on: each block of
// `reduction` x `reduction` pixels (fewer at the right and bottom edges,
// where a side is not a multiple of it) becomes its rounded mean, and each
// row of blocks goes on to `to` once its last row is read. Alpha is kept:
// the colours are averaged premultiplied and divided by the mean alpha
// again, so that transparent pixels give no colour to their block. Holds
// one row of the picture and the sums of one row of blocks; a row is taken
// in once the next is asked for or the reader says it is filled.
class ReducedRows final : public RowSink {
 public:
  ReducedRows(int width, int height, int reduction, RowSink& to);

  uint32_t* rowToFill(int y) override;
  void rowsFilled(int rows) override;

 private:
  void takeRow();
  void handOn();

  const int m_width;
  const int m_height;
  const int m_reduction;
  RowSink& m_to;
  std::vector<uint32_t> m_row;
  // For each block of the row of blocks: alpha, and red, green and blue
  // times alpha, summed.
  std::vector<uint32_t> m_sums;
  int m_filling = -1;  // the row handed out and not yet taken in
  int m_taken = 0;     // the rows taken in
  bool m_stopped = false;
};

}  // namespace kt::raster
