#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "jpeg/block_grid.h"
#include "raster/picture_arrival.h"

namespace kt::jpeg {

// What a JPEG file's header says about cutting it without compressing
// again: its size and block grid as stored, before any EXIF orientation.
struct JpegBlocks {
  QSize size;
  kt::jpeg::BlockGrid grid;
  QByteArray exif;  // the first APP1 "Exif" marker's data, for the orientation
  // The quality the picture was stored at, estimated from its luminance
  // quantisation table (estimatedQuality); 0 when it has none.
  int quality = 0;
};

// Reads the header of JPEG data; nullopt when they are not JPEG data.
std::optional<JpegBlocks> readJpegBlocks(const QByteArray& file);
// The same for a JPEG file, reading no further than its header; nullopt as
// well when it cannot be opened.
std::optional<JpegBlocks> readJpegBlocksOfFile(const QString& path);

// Why a picture of this stored size and grid cannot be turned upright by
// its EXIF orientation without loss (a partial block would land on its left
// or top edge); empty when it can. 1 and unknown values turn nothing.
QString orientationProblem(const JpegBlocks& blocks, int orientation);

// Why lossless JPEG pieces cannot be cut from the loaded picture (not a
// JPEG file, or an EXIF orientation that cannot be applied without loss);
// empty when they can.
QString losslessUnavailable(const std::optional<JpegBlocks>& blocks, int orientation);

// A JPEG picture's compressed data, read once, from which pieces are cut
// without compressing them again: each piece keeps the picture's sampling,
// quantisation tables and colour profile, and decodes to exactly the
// picture's pixels of its area. The picture's coefficients are held for the
// object's life; the file's bytes until they are read.
class LosslessJpeg {
 public:
  // Reads the header of `file` and starts reading its coefficients. An EXIF
  // `orientation` of 2 to 8 turns the picture upright first, without loss.
  // Throws kt::Error naming the cause when the header cannot be read or the
  // turn is not lossless.
  explicit LosslessJpeg(const QByteArray& file, int orientation = 1);
  // The same for the JPEG file at the path, which is read in chunks while
  // the coefficients are read, never whole (except to turn it upright).
  struct FromFile {
    QString path;
  };
  explicit LosslessJpeg(const FromFile& file, int orientation = 1);
  ~LosslessJpeg();
  LosslessJpeg(const LosslessJpeg&) = delete;
  LosslessJpeg& operator=(const LosslessJpeg&) = delete;

  // Size and block grid of the upright picture.
  QSize size() const;
  kt::jpeg::BlockGrid grid() const;

  // The areas that will be cut, each once, roughly in this order: the
  // coefficients are then read on a thread of their own while pieces are
  // cut, and only the rows that pieces still need are held, in memory used
  // again and again (fresh memory costs more than the cut). Once, before
  // the first cut; without it the reading starts at the first cut and holds
  // the whole picture.
  void expect(const std::vector<QRect>& areas) const;

  // How far the reading is (rows of the upright picture); fails with the
  // reading's error. Waiting for all of it holds every row from then on.
  kt::raster::PictureArrival* arrival() const;

  // Cuts the area into a JPEG file of its own, in place of what `bytes`
  // held, once its rows are read. Its left and top edges must lie on the
  // grid; its right and bottom edges may lie anywhere inside the picture.
  // Only reads the shared coefficients, so pieces may be cut on several
  // threads at once. Throws kt::Error when the area does not qualify, the
  // picture's data cannot be read or memory runs out.
  void cut(const QRect& area, QByteArray& bytes) const;

  struct Data;

 private:
  std::unique_ptr<Data> m_data;
};

}  // namespace kt::jpeg
