#pragma once

#include <QString>

#include "raster/picture.h"
#include "raster/picture_checks.h"
#include "raster/row_sink.h"

namespace kt::picture {

using kt::raster::Picture;
using kt::raster::PictureChecks;
using kt::raster::RowsOfPicture;

// Decodes the first picture of a GIF file with giflib, interlaced or not,
// on the file's screen (what the picture does not cover is transparent);
// the rest of the file is not read. A picture with a transparent colour
// comes out as 32-bit ARGB (not premultiplied), any other as 32-bit RGB.
// The declared size goes to checks->declared before the pixels are
// allocated; pixel data that are damaged or end early are read as far as
// they go when checks->tolerateDamage is set (the rest is grey, or
// transparent in a picture with alpha) and noted in checks, else they throw
// kt::Error, as every file that is not a readable GIF file does, naming
// the file and the fault.
Picture readGifFile(const QString& path, PictureChecks* checks = nullptr);

// The same for a file's bytes in memory.
Picture decodeGif(const uchar* data, qsizetype size, PictureChecks* checks = nullptr);

// Reads a GIF file as readGifFile does, with the same pixels, checks and
// messages, but hands every row of the screen on, from the top, to the
// sink that `rowsOf` gives, keeping none of them. The sink stops the
// reading by giving no row to fill. A file whose first picture is
// interlaced, its rows in four passes, is not read past the picture's
// header (and its declared size is not checked): false, for it is to be
// read whole.
bool streamGifFile(const QString& path, const RowsOfPicture& rowsOf,
                   PictureChecks* checks = nullptr);

}  // namespace kt::picture
