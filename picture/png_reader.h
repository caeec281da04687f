#pragma once

#include <QImage>
#include <QString>

#include "raster/picture_checks.h"
#include "raster/picture_metadata.h"

namespace kt::picture {

using kt::raster::PictureChecks;
using kt::raster::PictureMetadata;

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
QImage readPngFile(const QString& path, PictureChecks* checks = nullptr,
                   PictureMetadata* metadata = nullptr);

// The same for a file's bytes in memory.
QImage decodePng(const uchar* data, qsizetype size, PictureChecks* checks = nullptr,
                 PictureMetadata* metadata = nullptr);

}  // namespace kt::picture
