#pragma once

#include <QSize>
#include <QString>

#include "picture/picture_adjust.h"
#include "picture/picture_budget.h"
#include "raster/picture.h"
#include "raster/picture_metadata.h"
#include "raster/row_sink.h"

namespace kt::picture {

using kt::raster::Picture;
using kt::raster::PictureMetadata;

// A picture read from a file, with the names the split takes from it.
struct LoadedPicture {
  // Picture::Format::Argb32 (not premultiplied) for a picture with alpha,
  // else Picture::Format::Rgb32.
  Picture image;
  QString name;  // PictureName
  QString ext;   // PictureExt
  // Empty, or a warning for the user: the file's data were damaged or ended
  // early, and the picture holds what could be read (damageWarning); or its
  // colour profile could not be used. Several warnings go on lines of their
  // own.
  QString warning;
  // A preview (PictureBudget::preview): the image is the picture reduced
  // to 1/reduction of each side, rounded up, and fullSize is the picture's
  // own size (upright). Otherwise 1 and the image's size.
  int reduction = 1;
  QSize fullSize{};
};

// PictureExt: the extension of the file name with its dot, from the last
// dot of the name (folders aside); empty when the name has no dot.
QString pictureExtension(const QString& path);

// PictureName: the file name without its folder, cut just before the first
// occurrence of the extension in it ("x.bmp.bmp" gives "x"); a name without
// extension is taken whole.
QString pictureName(const QString& path);

// Whether a file with this extension is decoded as JPEG: ".jpg" or ".jpeg"
// in any letter case.
bool isJpegExtension(const QString& ext);

// The reader a file's extension chooses, in any letter case: ".jpg" and
// ".jpeg" JPEG, ".png" PNG, ".webp" WebP, ".gif" GIF; every other file is
// read as a Windows bitmap.
enum class PictureFormat { Bitmap, Jpeg, Png, Webp, Gif };
PictureFormat pictureFormat(const QString& ext);

// Reads the file with the reader of `format`; checks and metadata as the
// readers take them (the bitmap reader has no metadata).
Picture readPictureFile(const QString& path, PictureFormat format, PictureChecks* checks,
                        PictureMetadata* metadata);

// Reads the file as readPictureFile does, with the same pixels, checks and
// messages, handing its rows on from the top to the sink that `rowsOf`
// gives as they are decoded (streamJpegFile, streamPngFile, streamBmpFile,
// streamGifFile, streamWebpFile). False when the file's rows do not come
// so (an interlaced PNG or GIF picture, a run-length bitmap, a lossless
// WebP file), or what the path names is not a file of its own (a pipe):
// nothing is then checked, and the file is to be read whole.
bool streamPictureFile(const QString& path, PictureFormat format,
                       const kt::raster::RowsOfPicture& rowsOf, PictureChecks* checks,
                       PictureMetadata* metadata);

// Reads the picture file. Throws kt::Error on any failure ("Bitmap image is
// not valid" for a bad bitmap), so a caller that keeps its current picture
// until this returns never sees a name without its picture. A picture
// beyond the budget, or beyond what its file can hold, throws
// PictureTooLarge before its pixels are allocated. Damaged pixel data are
// read as far as they go, with a warning. The picture is then turned
// upright and converted to sRGB as the adjust options allow
// (adjustPicture).
LoadedPicture loadPicture(const QString& path, const PictureBudget& budget = {},
                          const AdjustOptions& adjust = {});

// Two warnings on lines of their own; either may be empty.
QString joinWarnings(const QString& first, const QString& second);

// The checks loadPicture makes for the file: the budget, and damaged data
// tolerated.
PictureChecks loadChecks(const QString& path, qint64 fileBytes, const PictureBudget& budget);

}  // namespace kt::picture
