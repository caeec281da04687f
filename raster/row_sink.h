#pragma once

#include <cstdint>

namespace kt::raster {

// Where a reader that hands its rows on while it decodes them puts them:
// rows from the top, each filled in full before the next is asked for.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // Row `y` to fill, width() 32-bit pixels; may wait while as many rows are
  // held as are allowed. Null: the reading is to stop.
  virtual uint32_t* rowToFill(int y) = 0;
  // The rows above `rows` are filled.
  virtual void rowsFilled(int rows) = 0;
};

}  // namespace kt::raster
