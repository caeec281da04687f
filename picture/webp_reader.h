#pragma once

#include <QString>

#include "raster/picture.h"
#include "raster/picture_checks.h"
#include "raster/picture_metadata.h"
#include "raster/row_sink.h"

namespace kt::picture {

using kt::raster::Picture;
using kt::raster::PictureChecks;
using kt::raster::PictureMetadata;
using kt::raster::RowsOfPicture;

// Decodes a WebP file with libwebp: lossy or lossless, with or without
// alpha; of an animated file the first frame, on its canvas (what the
// frame does not cover is transparent). A picture with alpha comes out as
// 32-bit ARGB (not premultiplied), any other as 32-bit RGB. The declared
// size goes to checks->declared before the pixels are allocated; pixel
// data that are damaged or end early are read as far as they go when
// checks->tolerateDamage is set (the rest is grey, or transparent in a
// picture with alpha) and noted in checks, else they throw kt::Error, as
// every file that is not a readable WebP file does, naming the file and
// the fault. The ICCP and EXIF chunks go to metadata when given.
Picture readWebpFile(const QString& path, PictureChecks* checks = nullptr,
                     PictureMetadata* metadata = nullptr);

// The same for a file's bytes in memory.
Picture decodeWebp(const uchar* data, qsizetype size, PictureChecks* checks = nullptr,
                   PictureMetadata* metadata = nullptr);

// Reads a lossy WebP file as readWebpFile does, with the same pixels,
// checks and messages, but hands every row of the canvas on, from the top,
// to the sink that `rowsOf` gives as libwebp's incremental decoder finishes
// them, keeping none of them (the decoder holds a few rows of its own, and
// an alpha plane of a byte a pixel). The sink stops the reading by giving
// no row to fill. A lossless file, which libwebp decodes whole before it
// hands a row on, is not read past its headers (and its declared size is
// not checked): false, for it is to be read whole. The metadata are there
// before the sink is asked for.
bool streamWebpFile(const QString& path, const RowsOfPicture& rowsOf,
                    PictureChecks* checks = nullptr, PictureMetadata* metadata = nullptr);

}  // namespace kt::picture
