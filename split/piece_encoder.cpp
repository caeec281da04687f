#include "split/piece_encoder.h"

#include <QDir>

#include "platform/error.h"
#include "gif/gif_image.h"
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
    case Format::Gif: {
      // Equal pieces and rectangles switch the run's default reduction for
      // good; custom lines take whatever it is at the time.
      if (layout != LayoutKind::CustomLines) {
        kt::gif::DefaultReductionMethod = kt::gif::TReductionMethod::OptimizedWithSystemColors;
      }
      kt::gif::TGIFImage gif;
      gif.CodingMode = kt::gif::TGIFCoding::RunLengthCodes;
      gif.assign(raster);
      const std::vector<uint8_t> bytes = gif.saveToBytes();
      return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qsizetype>(bytes.size()));
    }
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
