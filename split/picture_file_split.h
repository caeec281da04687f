#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

#include "picture/picture_adjust.h"
#include "split/split_command.h"

namespace kt::split {

// How a picture file is read and split, besides what its split request
// says.
struct PictureFileOptions {
  // Lossless JPEG pieces (a request for JPEG pieces with lossless) where the
  // picture and the layout allow them, else pieces compressed again with a
  // warning. Not automatic: a picture that does not allow them fails.
  bool losslessAutomatic = true;
  // Pieces compressed again in place of lossless ones take the quality the
  // picture was stored at (estimated from its tables) rather than the
  // request's.
  bool fallbackAtPictureQuality = false;
  // A split that would replace a file there already fails, with nothing
  // written (refuseToReplace).
  bool noClobber = false;
  qint64 maxPixels = 0;  // the picture budget; 0: the default
  // The user gave maxPixels: a picture of that size is taken from however
  // few bytes (PictureBudget::sizeVouched).
  bool sizeVouched = false;
  // The memory a streamed reading may hold beyond its rows; 0: the default
  // (PictureBudget::maxHeldBytes).
  qint64 maxMemory = 0;
  // Refuse a picture with damaged data (PictureDamaged) instead of
  // splitting what could be read with a warning.
  bool strict = false;
  kt::picture::AdjustOptions adjust;
};

// The layout for a picture of this size, once it is known; it may add
// warnings of its own (a cutting file's).
using PictureLayoutFor = std::function<SplitLayout(QSize, QStringList& warnings)>;

struct PictureFileResult {
  SplitResult split;
  // The picture's size as split (turned upright when its orientation was
  // applied).
  QSize pictureSize;
  // What the user should know about the files written, in this order: the
  // damage of a picture read only in part; the warnings given while the
  // split was made ready (a lossless fallback, the layout's), in the order
  // they came; the page's (split.warnings).
  QStringList warnings;
};

// Splits the picture file at `path` as `request` says; its picture,
// pictureName, layout, jpegSource and arrival are filled in here. Lossless
// JPEG pieces are cut from the file's own data, which the decoder is fed in
// chunks, and its pixels are never decoded. Any other picture is decoded on
// a thread of its own while the first pieces are encoded, and nothing is
// committed before the whole picture is read. Throws what the reading, the
// layout, the refusal to replace and runSplit throw.
PictureFileResult splitPictureFile(const QString& path, SplitRequest request,
                                   const PictureLayoutFor& layoutFor,
                                   const PictureFileOptions& options);

}  // namespace kt::split
