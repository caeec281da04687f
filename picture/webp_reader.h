#pragma once

#include <QImage>
#include <QString>

#include "raster/picture_checks.h"
#include "raster/picture_metadata.h"

namespace kt::picture {

using kt::raster::PictureChecks;
using kt::raster::PictureMetadata;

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
QImage readWebpFile(const QString& path, PictureChecks* checks = nullptr,
                    PictureMetadata* metadata = nullptr);

// The same for a file's bytes in memory.
QImage decodeWebp(const uchar* data, qsizetype size, PictureChecks* checks = nullptr,
                  PictureMetadata* metadata = nullptr);

}  // namespace kt::picture
