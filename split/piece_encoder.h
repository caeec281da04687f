#pragma once

#include <QByteArray>
#include <QString>

#include "split/piece_format.h"
#include "split/piece_raster.h"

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

}  // namespace kt::split
