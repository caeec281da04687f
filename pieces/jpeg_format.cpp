// JPEG pieces at the chosen quality, read straight from the picture's rows;
// or, lossless, cut from the picture's own compressed data.
#include <QRect>

#include "jpeg/jpeg_encoder.h"
#include "jpeg/lossless_jpeg.h"
#include "pieces/piece_format.h"

namespace kt::pieces {

using kt::jpeg::encodeJpeg;

namespace {

class JpegFormat final : public PieceFormat {
 public:
  Format format() const override { return Format::Jpeg; }
  QStringList aliases() const override { return {QStringLiteral("jpg")}; }
  QString caption() const override { return QStringLiteral("&JPEG"); }
  QString extension(LayoutKind) const override { return QStringLiteral(".jpg"); }
  QByteArray mimeType() const override { return "image/jpeg"; }
  bool writesPage() const override { return true; }
  bool takesQuality() const override { return true; }
  bool takesLossless() const override { return true; }

  void encode(const PictureRows& picture, const PieceJob& job, const PieceEncoding& encoding,
              QByteArray& bytes) const override {
    // A piece of a smaller level of a pyramid (halved) has no JPEG data of its own.
    if (encoding.lossless && encoding.jpegSource != nullptr && job.halvings == 0) {
      encoding.jpegSource->cut(QRect(job.left, job.top, job.width, job.height), bytes);
      return;
    }
    encodeJpeg(picture, QRect(job.left, job.top, job.width, job.height), encoding.quality, bytes);
  }
};

}  // namespace

const PieceFormat& jpegPieceFormat() {
  static const JpegFormat format;
  return format;
}

}  // namespace kt::pieces
