#pragma once

#include <QSize>
#include <QString>

#include "raster/picture.h"
#include "raster/picture_checks.h"
#include "raster/picture_metadata.h"
#include "raster/row_sink.h"

namespace kt::jpeg {

using kt::raster::Picture;
using kt::raster::PictureChecks;
using kt::raster::PictureMetadata;

// Follows a JPEG file being decoded, for a reader that uses the rows while
// the rest are still decoded. Both calls come from the decoding thread.
class JpegProgress {
 public:
  virtual ~JpegProgress() = default;
  // The picture is made at its full size; its rows are not filled yet. It
  // shares its pixels with the decoder, which fills them row by row.
  virtual void pictureMade(const Picture& picture) = 0;
  // The rows above `rows` are decoded. Returning false stops decoding; the
  // picture is then left unfinished.
  virtual bool rowsDecoded(int rows) = 0;
};

// Decodes a JPEG file at full scale into a 32-bit RGB picture with libjpeg.
// Greyscale files come out grey, CMYK and YCCK files are converted to RGB.
// A file the library refuses throws kt::Error naming the file and giving
// the library's own message; a file that cannot be opened throws kt::Error
// naming it. Warnings (for instance a file cut short, whose missing rows
// the library fills in grey) do not stop the reading; with checks given
// they are noted there as damage, and the declared size goes to
// checks->declared before the picture is allocated (picture_budget.h).
// A progress, when given, follows the decoding. A metadata, when given,
// receives the file's EXIF block (the first APP1 "Exif" marker) and colour
// profile (the APP2 "ICC_PROFILE" chunks joined in their order) once the
// header is read, before the progress hears of the picture.
Picture readJpegFile(const QString& path, JpegProgress* progress = nullptr,
                     PictureChecks* checks = nullptr, PictureMetadata* metadata = nullptr);

using kt::raster::RowsOfPicture;

// Decodes a JPEG file as readJpegFile does, with the same pixels, but
// reads the file in chunks and hands every row on to the sink that
// `rowsOf` gives (a picture without alpha), keeping none of them: the reading's memory does not
// grow with the picture (except for a progressive file's coefficients). The sink stops the reading
// by giving no row to fill; the function then returns without the picture's end.
void streamJpegFile(const QString& path, const RowsOfPicture& rowsOf,
                    PictureChecks* checks = nullptr, PictureMetadata* metadata = nullptr);

// How much a picture is reduced in the decoder, asked once the header is
// read with the picture's full size: 1 (full scale), 2, 4 or 8.
using ReductionFor = std::function<int(int width, int height)>;

// A picture decoded reduced, with the full size it was reduced from.
struct ReducedPicture {
  Picture picture;
  int reduction = 1;
  QSize fullSize;
};

// Decodes a JPEG file as readJpegFile does, but reduced by libjpeg's DCT
// scaling to the reduction `reductionFor` chooses: each side comes out as
// its full length divided by it, rounded up, and only those pixels are
// allocated. checks->declared is told the full size. A reduction other
// than 1, 2, 4 or 8 throws kt::Error.
ReducedPicture readJpegFileReduced(const QString& path, const ReductionFor& reductionFor,
                                   PictureChecks* checks = nullptr,
                                   PictureMetadata* metadata = nullptr);

// The same as readJpegFile for a file's bytes in memory.
Picture decodeJpeg(const uchar* data, qsizetype size, PictureChecks* checks = nullptr,
                   PictureMetadata* metadata = nullptr);

}  // namespace kt::jpeg
