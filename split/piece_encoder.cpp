#include "split/piece_encoder.h"

#include <QDir>
#include <QImage>
#include <QRect>

#include "gif/gif_image.h"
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

QByteArray encodePiece(const QImage& picture, const PieceJob& job, const PieceEncoding& encoding) {
  const QRect area(job.left, job.top, job.width, job.height);
  switch (encoding.format) {
    case Format::Jpeg:
      return encodeJpeg(picture, area, encoding.quality);
    case Format::Bmp:
      return encodeBmp(picture, area);
    case Format::Gif: {
      const PieceRaster raster =
          PieceRaster::cut(picture, job.left, job.top, job.width, job.height, job.kind);
      kt::gif::TGIFImage gif;
      gif.ReductionMethod = encoding.reduction;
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
