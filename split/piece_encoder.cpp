#include "split/piece_encoder.h"

#include <QDir>

#include "platform/error.h"
#include "split/bmp_writer.h"
#include "split/file_output.h"
#include "split/jpeg_encoder.h"

namespace kt::split {

QByteArray encodePiece(const PieceRaster& raster, Format format, int quality, LayoutKind layout) {
  switch (format) {
    case Format::Jpeg: {
      TJPEGImage jpeg;
      jpeg.setCompressionQuality(quality);
      jpeg.assign(raster);
      return jpeg.compressedStream();
    }
    case Format::Bmp:
      return encodeBmp(raster);
    case Format::Gif:
      // The GIF writer takes the piece here; equal pieces and rectangles
      // switch the default reduction to OptimizedWithSystemColors first.
      static_cast<void>(layout);
      throw kt::Error("GIF pieces are not available yet");
  }
  return {};
}

QString savePiece(const PieceRaster& raster, const QString& folder, const QString& baseName,
                  Format format, int quality, LayoutKind layout) {
  const QString path = QDir(folder).filePath(baseName + pieceExtension(format, layout));
  saveFileAtomically(path, encodePiece(raster, format, quality, layout));
  return path;
}

}  // namespace kt::split
