/*
 * Encodes one piece as JPEG, BMP or GIF. One encodePiece takes a raster already cut and returns
 * the bytes, which savePiece writes to a file; the other cuts from the whole picture and fills a
 * buffer the caller owns. They differ in GIF colour reduction: the first works through a default
 * shared by the whole run, the second is told the method in its encoding.
 */
#include "split/piece_encoder.h"

#include <QDir>
#include <QImage>
#include <QRect>
#include <algorithm>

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
        // The setting outlives this call, so the order of pieces matters: a custom-lines GIF
        // encoded after an equal-pieces one gets this method too.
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

// JPEG and BMP are encoded straight from the picture's area; GIF alone needs a raster of its own.
// `bytes` is replaced, not appended to, so one buffer can serve piece after piece.
void encodePiece(const QImage& picture, const PieceJob& job, const PieceEncoding& encoding,
                 QByteArray& bytes) {
  const QRect area(job.left, job.top, job.width, job.height);
  switch (encoding.format) {
    case Format::Jpeg:
      encodeJpeg(picture, area, encoding.quality, bytes);
      return;
    case Format::Bmp:
      encodeBmp(picture, area, bytes);
      return;
    case Format::Gif: {
      const PieceRaster raster =
          PieceRaster::cut(picture, job.left, job.top, job.width, job.height, job.kind);
      kt::gif::TGIFImage gif;
      // Set on this image alone, which leaves the run's default as it was.
      gif.ReductionMethod = encoding.reduction;
      gif.CodingMode = kt::gif::TGIFCoding::RunLengthCodes;
      gif.assign(raster);
      const std::vector<uint8_t> stream = gif.saveToBytes();
      // Sized before the copy, as std::copy writes into existing room and does not grow the
      // target.
      bytes.resize(static_cast<qsizetype>(stream.size()));
      std::copy(stream.begin(), stream.end(), bytes.begin());
      return;
    }
  }
}

// The piece is encoded in full before saveFileAtomically is entered, so an encoder that throws
// leaves the file at `path` untouched.
QString savePiece(const PieceRaster& raster, const QString& folder, const QString& baseName,
                  Format format, int quality, LayoutKind layout) {
  const QString path = QDir(folder).filePath(baseName + pieceExtension(format, layout));
  saveFileAtomically(path, encodePiece(raster, format, quality, layout));
  return path;
}

}  // namespace kt::split
