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

// Decodes a PNG file with libspng: every bit depth and colour type,
// interlaced or not; 16-bit channels keep their high byte. A picture with
// an alpha channel or a transparent colour (tRNS) comes out as 32-bit ARGB
// (not premultiplied), any other as 32-bit RGB. The declared size goes to
// checks->declared before the pixels are allocated; image data that are
// damaged or end early are read as far as they go when
// checks->tolerateDamage is set (the rest is grey, or transparent in a
// picture with alpha) and noted in checks, else they throw kt::Error, as
// every file that is not a readable PNG does, naming the file and the
// fault. The embedded colour profile (iCCP, inflated) and EXIF block
// (eXIf) go to metadata when given.
Picture readPngFile(const QString& path, PictureChecks* checks = nullptr,
                    PictureMetadata* metadata = nullptr);

// The same for a file's bytes in memory.
Picture decodePng(const uchar* data, qsizetype size, PictureChecks* checks = nullptr,
                  PictureMetadata* metadata = nullptr);

// Reads a PNG file as readPngFile does, with the same pixels, checks and
// messages, but hands every row on, from the top, to the sink that `rowsOf`
// gives, keeping none of them: the reading's memory does not grow with the
// picture. The sink stops the reading by giving no row to fill; the
// function then returns without the picture's end. An interlaced file,
// whose rows come in seven passes over the picture, is not read past its
// header (and its declared size is not checked): false, for it is to be
// read whole. The metadata found before the pixels are there before the
// sink is asked for; an EXIF block after them (exifAfterPixels) only once
// the function returns.
bool streamPngFile(const QString& path, const RowsOfPicture& rowsOf,
                   PictureChecks* checks = nullptr, PictureMetadata* metadata = nullptr);

}  // namespace kt::picture
