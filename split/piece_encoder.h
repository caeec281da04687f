#pragma once

#include <QByteArray>
#include <QString>

#include "gif/gif_settings.h"
#include "split/piece_format.h"
#include "split/piece_job.h"
#include "split/piece_raster.h"

class QImage;

namespace kt::split {

// Encodes one piece in the selected format. The layout matters for GIF
// only: it decides which colour reduction the piece gets.
QByteArray encodePiece(const PieceRaster& raster, Format format, int quality, LayoutKind layout);

// Encodes the piece and saves it as folder/baseName plus the format's
// extension; returns the file's full path. The piece is encoded in memory
// first and the file replaced only when complete, so a failure leaves any
// earlier file of that name as it was.
QString savePiece(const PieceRaster& raster, const QString& folder, const QString& baseName,
                  Format format, int quality, LayoutKind layout);

// What every piece of one split is encoded with.
struct PieceEncoding {
  Format format = Format::Jpeg;
  int quality = 90;
  // The reduction of GIF pieces cut as direct-colour rasters.
  kt::gif::TReductionMethod reduction = kt::gif::TReductionMethod::FixedColorCube;
};

// Encodes the job's area of a 32-bit RGB picture into `bytes`, in place of
// what it held (its memory is reused): the same bytes as cutting the
// piece's raster and encoding that, but JPEG and BMP read the picture's
// rows directly and make no raster. Only reads the picture and touches no
// shared setting, so pieces may be encoded on several threads at once.
void encodePiece(const QImage& picture, const PieceJob& job, const PieceEncoding& encoding,
                 QByteArray& bytes);

}  // namespace kt::split
