#pragma once

#include <QByteArray>
#include <QSize>
#include <memory>

#include "raster/picture_arrival.h"
#include "split/jpeg_jump.h"

namespace kt::split::jpeg {

// The DCT coefficients of a JPEG picture, read on a thread of their own
// while pieces are already cut from the rows that are there. A picture
// coded in one scan (baseline, as cameras write) arrives row of blocks by
// row of blocks; one of several scans (progressive) is there only once it
// is read to its end. The coefficients live in memory taken straight from
// the system, already zero, so nothing is cleared or copied on the way.
class Coefficients {
 public:
  // Reads the header at once (throws kt::Error naming the cause when `file`
  // holds no JPEG picture) and starts reading the rest. `file` is kept
  // until the reading ends.
  explicit Coefficients(QByteArray file);
  // Stops the reading early when it still runs.
  ~Coefficients();
  Coefficients(const Coefficients&) = delete;
  Coefficients& operator=(const Coefficients&) = delete;

  QSize size() const;
  // The largest horizontal and vertical sampling factors (1 to 4).
  QSize sampling() const;
  // The picture's parameters for a compressor that takes them over (its
  // sampling, tables, colour space); only read, by any thread. Valid once
  // the rows to be cut are there.
  j_decompress_ptr parameters() const;
  // The rows of blocks of component `ci`, one pointer per row of blocks,
  // every row padded to whole sampling units.
  const JBLOCKROW* rows(int ci) const;
  // The colour profile's APP2 markers as the file holds them, in a list.
  jpeg_saved_marker_ptr markers() const;

  // Waits until the picture's rows up to `pixelRows` from the top are
  // there. Throws kt::Error when the reading failed.
  void waitForRows(int pixelRows) const;

  // The reading as an arriving picture, for the split's pipeline.
  kt::raster::PictureArrival* arrival() const;

  struct State;

 private:
  std::unique_ptr<State> m_state;
};

}  // namespace kt::split::jpeg
