// 24-bit BMP pieces, read straight from the picture's rows; no page.
#include <QRect>

#include "pieces/bmp_writer.h"
#include "pieces/piece_format.h"

namespace kt::pieces {

namespace {

class BmpFormat final : public PieceFormat {
 public:
  Format format() const override { return Format::Bmp; }
  QString caption() const override { return QStringLiteral("&BMP"); }
  QString extension(LayoutKind) const override { return QStringLiteral(".bmp"); }
  QByteArray mimeType() const override { return "image/bmp"; }
  bool writesPage() const override { return false; }

  // The encoding settings go unnamed because nothing in them, such as quality or palette, changes
  // a 24-bit BMP.
  void encode(const PictureRows& picture, const PieceJob& job, const PieceEncoding&,
              QByteArray& bytes) const override {
    // A job of no width or height leaves bytes empty; one reaching past the picture's edges throws
    // std::invalid_argument.
    encodeBmp(picture, QRect(job.left, job.top, job.width, job.height), bytes);
  }
};

}  // namespace

const PieceFormat& bmpPieceFormat() {
  // Built on the first call, then shared by all callers.
  static const BmpFormat format;
  return format;
}

}  // namespace kt::pieces
