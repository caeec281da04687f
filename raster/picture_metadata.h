#pragma once

#include <QByteArray>
#include <QString>

namespace kt::raster {

// What a picture file says about its pixels besides the pixels: the
// embedded colour profile and the EXIF block, as the file holds them. A
// reader fills what its format carries and leaves the rest empty; the
// loader hands both to the step that turns the picture upright and into
// sRGB.
struct PictureMetadata {
  QByteArray icc;   // ICC profile (JPEG APP2 chunks joined, PNG iCCP inflated, WebP ICCP)
  QByteArray exif;  // EXIF block as stored (JPEG APP1 payload, PNG eXIf, WebP EXIF chunk)
  // The EXIF block comes after the pixels (a PNG file's eXIf chunk may):
  // a reader that hands the rows on as it decodes them has it only once
  // they are all read.
  bool exifAfterPixels = false;
  // Why the file's colour profile was left out (a PNG profile that inflates
  // past what the reader takes); the picture then keeps its colours, with
  // the warning of a profile that cannot be used.
  QString iccProblem;
};

}  // namespace kt::raster
