#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class QRect;

#include "platform/error.h"
#include "raster/picture_rows.h"
#include "raster/piece_raster.h"

namespace kt::jpeg {

using kt::raster::PieceRaster;

// Raised when libjpeg reports a fatal error: "JPEG error #%d" with the
// library's message code.
class EJPEG : public kt::Error {
 public:
  using kt::Error::Error;
};

// Compresses the raster into a baseline JFIF stream with libjpeg's defaults
// at the given quality, of which only the low 8 bits count (the library
// takes 0 as 1 and anything above 100 as 100). A raster without pixels
// gives an empty stream. The raster is not changed.
QByteArray encodeJpeg(const PieceRaster& raster, int quality);

// The same stream for an area of the picture, read straight from
// the picture's rows without cutting a raster, put into `stream` in place
// of what it held (its memory is reused). The area must lie inside the
// picture.
void encodeJpeg(const kt::raster::PictureRows& picture, const QRect& area, int quality,
                QByteArray& stream);

// The JPEG encoder object of one piece: takes the quality and the raster,
// compresses on the first save and keeps the stream for later saves.
class TJPEGImage {
 public:
  // Low 8 bits of the value, as the encoder's setting holds it.
  void setCompressionQuality(int quality) { m_quality = static_cast<uint8_t>(quality & 0xFF); }
  int compressionQuality() const { return m_quality; }

  // Keeps a reference to the raster, which must outlive the object.
  void assign(const PieceRaster& raster);

  const QByteArray& compressedStream();

 private:
  uint8_t m_quality = 90;
  const PieceRaster* m_raster = nullptr;
  bool m_made = false;
  QByteArray m_stream;
};

}  // namespace kt::jpeg
