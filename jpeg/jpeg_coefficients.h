#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <vector>

#include "jpeg/jpeg_input.h"
#include "raster/picture_arrival.h"
#include "raster/picture_checks.h"

namespace kt::jpeg {

// The DCT coefficients of a JPEG picture, read on a thread of their own
// while pieces are already cut from the rows that are there. A picture
// coded in one scan (baseline, as cameras write) arrives row of blocks by
// row of blocks, and when the pieces to be cut are known beforehand only
// the rows that pieces still need are held: memory for a few bands of
// pieces instead of the whole picture. A picture of several scans
// (progressive) is held whole and is there once it is read to its end.
//
// Its parts: the header (jpeg_header.h) gives the layout of the rows of
// iMCUs and of the slots of memory that hold them (coefficient_slots.h);
// the held rows (coefficient_rows.h) are where the reading and the cuts
// meet; the reading's thread (coefficient_reading.h) fills them through
// libjpeg's hooks (coefficient_hooks.h).
class Coefficients {
 public:
  // Reads the header at once (throws kt::Error naming the cause when the
  // input holds no JPEG picture or its file cannot be opened). Bytes in
  // memory are kept until the reading ends; a file is opened again by the
  // reading, which refuses it when it no longer holds the same picture.
  // Damaged data are read past as the JPEG reader reads them; once the
  // picture is read, before its last rows are there, `damageCheck` (when
  // given) is told their damage and may throw to refuse the picture: the
  // reading then fails with what it threw.
  using DamageCheck = std::function<void(const kt::raster::PictureChecks& damage)>;
  explicit Coefficients(Input input, DamageCheck damageCheck = {});
  // Stops the reading early when it still runs.
  ~Coefficients();
  Coefficients(const Coefficients&) = delete;
  Coefficients& operator=(const Coefficients&) = delete;

  QSize size() const;
  // The largest horizontal and vertical sampling factors (1 to 4).
  QSize sampling() const;
  // The picture's parameters for a compressor that takes them over (its
  // sampling, tables, colour space); only read, by any thread, while an
  // area is being cut.
  j_decompress_ptr parameters() const;
  // The colour profile's APP2 markers as the file holds them, in a list.
  jpeg_saved_marker_ptr markers() const;

  // The areas that will be cut, each once, roughly in this order; the
  // reading starts with it. A picture read without it is held whole, and so
  // is one whose pieces' order asks for most of it at once. Once, before
  // anything else.
  void expect(const std::vector<QRect>& areas) const;

  // Waits until the rows of the area are read and holds them until
  // endCut(area); the reading starts here when it has not. Throws kt::Error
  // when the reading failed.
  void beginCut(const QRect& area) const;
  void endCut(const QRect& area) const;
  // A row of blocks of component `ci`, padded to whole sampling units;
  // between beginCut and endCut of an area that holds it.
  JBLOCKROW row(int ci, int blockRow) const;

  // The reading as an arriving picture, for the split's pipeline. Waiting
  // for all of it holds every row from then on.
  kt::raster::PictureArrival* arrival() const;

  // The damage of the picture's data, as the JPEG reader notes it (empty
  // when they were whole); once every row is there.
  const kt::raster::PictureChecks& damage() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace kt::jpeg
