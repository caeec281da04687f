#pragma once

#include <QByteArray>
#include <QString>

#include "raster/picture_rows.h"
#include "raster/piece_raster.h"

class QIODevice;
class QRect;

namespace kt::pieces {

using kt::raster::PieceRaster;

// Writes the raster as a 24-bit Windows bitmap: the 14-byte file header, the
// 40-byte info header, then the rows from the bottom row up, each padded with
// zero bytes to a multiple of 4. A raster without pixels writes nothing.
// A write that takes fewer bytes than offered fails with "Stream write error".
void writeBmp(const PieceRaster& raster, QIODevice& out);

// The same file as bytes in memory.
QByteArray encodeBmp(const PieceRaster& raster);

// The same file for an area of the picture, read straight from the
// picture's rows without cutting a raster, put into `bytes` in place of
// what it held (its memory is reused). The area must lie inside the
// picture.
void encodeBmp(const kt::raster::PictureRows& picture, const QRect& area, QByteArray& bytes);

}  // namespace kt::pieces
