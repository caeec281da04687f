#pragma once

#include <cstddef>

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
  // Whether a reader of a row that is not there yet waits for it, and the
  // rows are held only while pieces need them (a picture streamed from its
  // file): the pieces may then be handed out before their rows are there.
  virtual bool waitsForRows() const { return false; }
  // The pieces not begun yet will not be read: their rows need not be held
  // (a split that stops early), so that the reading can go on to its end.
  virtual void releasePlanned() {}
  // How many pieces are read at once (the run's workers), so that a
  // reading that runs on when every piece being read waits for it first
  // gives a free worker a moment to begin the next piece.
  virtual void readersAtOnce(std::size_t count) { (void)count; }
};

}  // namespace kt::raster
