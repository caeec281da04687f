#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "raster/orientation.h"
#include "raster/picture.h"
#include "raster/picture_metadata.h"

namespace kt::picture {

using kt::raster::Picture;
using kt::raster::PictureMetadata;
using kt::raster::swapsSides;

// What the loader does to a picture after decoding it. Both are on by
// default; a picture without orientation or colour profile is left as it
// was decoded either way.
struct AdjustOptions {
  bool orient = true;         // turn upright by the EXIF orientation
  bool convertColors = true;  // convert an embedded colour profile to sRGB
};

struct AdjustedPicture {
  Picture image;
  QString warning;  // empty, or why the colour profile was not used
};

// Turns the picture upright and into sRGB as its metadata ask and the
// options allow. `file` names the picture in the warning. Never fails on
// bad metadata: an unreadable EXIF block means no turning, a profile that
// cannot be used leaves the colours as they are, with a warning.
AdjustedPicture adjustPicture(Picture picture, const PictureMetadata& metadata,
                              const AdjustOptions& options, const QString& file);

// The EXIF orientation (1 to 8) of an EXIF block (with or without its
// leading "Exif\0\0"); 1 when the block, or its orientation tag, is absent,
// damaged or out of range.
int exifOrientation(const QByteArray& exif);

// The picture as the orientation asks it to be shown: 2 mirrors it, 3
// turns it half round, 4 flips it top to bottom, 5 mirrors it over the
// top-left to bottom-right diagonal, 6 turns it a quarter clockwise, 7
// mirrors it over the other diagonal, 8 turns it a quarter anticlockwise.
// 1 and unknown values return it unchanged. Keeps the picture's format.
Picture orientPicture(Picture picture, int orientation);

// The conversion of a picture's pixels from its embedded profile to sRGB.
// The warning of a profile that cannot be used, naming the file and the cause.
QString unusableProfileWarning(const QString& file, const QString& cause);

class ColourConversion {
 public:
  // Prepares the conversion from `icc`. Nothing is to do (active() false)
  // when there is no profile, when it is an sRGB profile, or when it is not
  // an RGB profile (grey and CMYK data are left as decoded); a profile that
  // cannot be read or used gives a warning naming `file`.
  ColourConversion(const QByteArray& icc, const QString& file);
  ~ColourConversion();
  ColourConversion(const ColourConversion&) = delete;
  ColourConversion& operator=(const ColourConversion&) = delete;

  bool active() const { return m_transform != nullptr; }
  const QString& warning() const { return m_warning; }

  // Converts `rows` rows of 32-bit pixels in place, the first at `first`,
  // each `stride` bytes after the one above; alpha is kept. Takes raw
  // memory so that a picture whose pixels are shared with its decoder is
  // converted where it is. May run on several threads at once for
  // different rows.
  void convertRows(uchar* first, qsizetype stride, int width, int rows) const;

 private:
  void* m_transform = nullptr;
  QString m_warning;
};

}  // namespace kt::picture
