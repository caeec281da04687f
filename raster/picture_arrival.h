#pragma once

namespace kt::raster {

// A picture whose rows arrive from the top while its file is still being
// read. Whoever reads the picture's pixels reads only the rows that are
// there.
class PictureArrival {
 public:
  virtual ~PictureArrival() = default;

  // The picture's height.
  virtual int rowCount() const = 0;
  // How many rows from the top are there now, without waiting. Throws the
  // reading's error once reading has failed.
  virtual int rowsReady() = 0;
  // Waits until every row is there. Throws the reading's error when
  // reading failed.
  virtual void waitForAll() = 0;
  // Whether the reading keeps a core busy while it runs, so that work on the
  // rows that are there should leave it one.
  virtual bool takesACore() const { return true; }
};

}  // namespace kt::raster
