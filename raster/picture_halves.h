#pragma once

#include <QRect>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "raster/picture_arrival.h"
#include "raster/picture_rows.h"
#include "raster/streamed_rows.h"

namespace kt::raster {

// Halves two rows of `width` pixels into one of (width + 1) / 2: each pixel
// is the mean of a 2 x 2 block, every channel rounded to the nearest
// ((a + b + c + d + 2) / 4); an odd width's last block takes its last
// column twice. With the same row as `upper` and `lower`, a picture of odd
// height halves its last row. With `alpha`, as dzsave halves a picture
// with alpha: the colours are weighed by their alpha, so that the colour
// of a transparent pixel does not show, and both are rounded down
// (sum(colour * alpha) / sum(alpha), sum(alpha) / 4); a block of
// transparent pixels is transparent black.
void halveRows(const uint32_t* upper, const uint32_t* lower, int width, uint32_t* out,
               bool alpha = false);

// A picture and its halves, each half the one above with its sides rounded
// up, down to `count` halvings (a deep-zoom pyramid's levels, whose tiles
// are read from here). The halves are made in one pass over the picture's
// rows from the top, on a thread of its own, and each half is held as a
// streamed picture (StreamedRows): its rows only while its pieces still
// need them, and made at most about two of its tallest pieces ahead of the
// rows held, so a half holds about two rows of its pieces, and the picture
// is read once whether it is in memory, arriving, or streamed.
//
// The pieces of every half must be read in the order of the rows of the
// picture they wait for (rowsWaitedFor): then no half waits for a piece
// that is not begun.
class PictureHalves {
 public:
  // The rows of the picture, from the top, that a piece of the picture
  // halved `times` times, its area ending above row `bottom` of that half,
  // waits for: a streamed picture's rows are there once the chunk of the
  // piece's last row is whole, which takes the picture's rows down to that
  // chunk's end, halved back.
  static std::int64_t rowsWaitedFor(int times, int bottom, int pictureHeight);

  // `arrival`: the picture's rows are still arriving (the reading of its
  // file), or null. A streamed picture (PictureRows::streams) is its own
  // arrival.
  PictureHalves(const PictureRows& picture, PictureArrival* arrival, int count);
  // Stops the halving (stop).
  ~PictureHalves();
  PictureHalves(const PictureHalves&) = delete;
  PictureHalves& operator=(const PictureHalves&) = delete;

  int count() const { return static_cast<int>(m_halves.size()); }
  // The picture halved `times` times; 0: the picture itself.
  const PictureRows& half(int times) const;

  // Names the areas of the pieces that will be cut, `areas[k]` those of the
  // picture halved k times, each read once through the half's pieceRows(),
  // and starts the halving. Once, before the first piece is read.
  void start(const std::vector<std::vector<QRect>>& areas);

  // The pieces not begun will not be read (the run ends early), so that
  // the halving and the picture's reading can go on without them.
  void releasePlanned();

  // Stops the halving and waits for its thread: a piece still waiting for
  // a half's rows fails. The picture's pieces not begun are let go, so that
  // a streamed picture's reading can go on to its end.
  void stop();

  // The most rows the half held at once so far (whole chunks).
  int mostRowsHeld(int times) const;

 private:
  void run();
  // Puts the row of half k made in m_row[k] into the half, then halves it
  // with the row above once both of a pair are there. False once stopped.
  bool putRow(int k, int row);
  void waitForRow(int y);

  const PictureRows& m_picture;
  PictureArrival* m_arrival;
  std::vector<std::unique_ptr<StreamedRows>> m_halves;  // [k - 1]: halved k times
  // Per half k (index k): the row being made, and the row above it kept
  // until the row below comes.
  std::vector<std::vector<uint32_t>> m_row;
  std::vector<std::vector<uint32_t>> m_upper;
  std::atomic<bool> m_stopping{false};
  std::thread m_thread;
};

}  // namespace kt::raster
