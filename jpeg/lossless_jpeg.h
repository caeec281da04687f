#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "jpeg/block_grid.h"
#include "raster/picture_arrival.h"
#include "raster/picture_checks.h"

namespace kt::jpeg {

// What a JPEG file's header says about cutting it without compressing
// again: its size and block grid as stored, before any EXIF orientation.
struct JpegBlocks {
  QSize size;
  kt::jpeg::BlockGrid grid;
  QByteArray exif;             // the first APP1 "Exif" marker's data, for the orientation
  QList<QSize> sampling = {};  // each component's sampling factors
  bool arithmeticCoding = false;
  qint64 profileBytes = 0;  // the colour profile's, as its APP2 markers hold it
  // A quantisation table defined anew while a component still uses its
  // old values (changedQuantTable); -1 when there is none.
  int changedTable = -1;
  // The scans its markers hold (scanCount); refused beyond kMostScans.
  int scans = 1;
  // The quality the picture was stored at, estimated from its luminance
  // quantisation table (estimatedQuality); 0 when it has none.
  int quality = 0;
};

// Reads the header of JPEG data; nullopt when they are not JPEG data.
std::optional<JpegBlocks> readJpegBlocks(const QByteArray& file);
// The same for a JPEG file, reading no further than its header (and, for
// a picture of several scans, than its markers); nullopt as well when it
// cannot be opened.
std::optional<JpegBlocks> readJpegBlocksOfFile(const QString& path);

// The memory the coefficients of the whole picture take: every component's
// blocks in rows of its sampling, as libjpeg holds a picture of several scans.
int64_t coefficientBytes(const JpegBlocks& blocks);

// The largest colour profile that lossless pieces copy: every piece carries
// the picture's profile, so a larger one would be written again and again.
constexpr qint64 kMostCopiedProfileBytes = qint64{64} * 1024;

// Why no lossless JPEG piece can be cut from the picture of the file named,
// whatever the layout (a sampling that decoders do not read, a
// quantisation table changed while in use, more scans than are read, a
// colour profile too large to copy into every piece); empty when pieces can
// be cut.
QString dataProblem(const JpegBlocks& blocks, const QString& file);

// Why a picture of this stored size and grid cannot be turned upright by
// its EXIF orientation without loss (a partial block would land on its left
// or top edge); empty when it can. 1 and unknown values turn nothing.
QString orientationProblem(const JpegBlocks& blocks, int orientation);

// Why lossless JPEG pieces cannot be cut from the loaded picture of the
// file named (not a JPEG file, its data (dataProblem), or an EXIF
// orientation that cannot be applied without loss); empty when they can.
QString losslessUnavailable(const std::optional<JpegBlocks>& blocks, int orientation,
                            const QString& file);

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
  // Damaged data are read past as the JPEG reader reads them, and their
  // damage is there once the picture is read (damage()); before its last
  // rows are there, `damageCheck` (when given) is told it and may throw to
  // refuse the picture, which the reading then fails with.
  struct FromFile {
    QString path;
    std::function<void(const kt::raster::PictureChecks& damage)> damageCheck = {};
  };
  explicit LosslessJpeg(const FromFile& file, int orientation = 1);
  ~LosslessJpeg();
  LosslessJpeg(const LosslessJpeg&) = delete;
  LosslessJpeg& operator=(const LosslessJpeg&) = delete;

  // About the bytes `pieces` pieces of the whole picture take: its coded
  // data once, and its headers in every piece.
  int64_t outputBytes(std::size_t pieces) const;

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

  // The damage of the picture's data (empty when they were whole); once
  // every row is there.
  const kt::raster::PictureChecks& damage() const;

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
