#pragma once

#include <QString>

#include "raster/picture.h"
#include "raster/picture_checks.h"
#include "raster/row_sink.h"

namespace kt::picture {

using kt::raster::Picture;
using kt::raster::PictureChecks;
using kt::raster::RowsOfPicture;

// The one message for every file that is not a readable Windows bitmap.
inline constexpr char kInvalidBitmap[] = "Bitmap image is not valid";

// Decodes a Windows bitmap held in memory into a 32-bit RGB picture.
// Takes the OS/2 core header (12 bytes) and the info headers of 40, 52, 56,
// 108 and 124 bytes; 1, 4 and 8 bits with a colour table, 16, 24 and 32 bits;
// uncompressed, RLE8, RLE4 and bit-field pixels; bottom-up and top-down rows.
// Anything else, and every truncated or inconsistent file, throws kt::Error
// with kInvalidBitmap. Never reads outside [data, data + size).
Picture decodeBmp(const uchar* data, qsizetype size);

// The same with checks (picture_budget.h): the declared size is handed to
// checks->declared before the pixels are allocated, and with
// checks->tolerateDamage pixel data that end early or hold a bad code are
// read as far as they go and noted in checks (missing rows of uncompressed
// pixels are black, pixels no run-length code reaches keep colour 0, a
// colour index beyond the table is black). Headers must still be whole.
Picture decodeBmp(const uchar* data, qsizetype size, PictureChecks* checks);

// Reads the file and decodes it as above; a file that cannot be opened
// throws kt::Error naming it.
Picture readBmpFile(const QString& path, PictureChecks* checks = nullptr);

// Reads an uncompressed bitmap file as readBmpFile does, with the same
// pixels, checks and messages, but hands every row on, from the top, to
// the sink that `rowsOf` gives, holding only a batch of the file's rows: a
// top-down file's in order, a bottom-up one's (the usual kind) from the
// end of the file back. The sink stops the reading by giving no row to
// fill. A run-length file is not read past its headers (and its declared
// size is not checked): false, for it is to be read whole.
bool streamBmpFile(const QString& path, const RowsOfPicture& rowsOf,
                   PictureChecks* checks = nullptr);

}  // namespace kt::picture
