// GIF pieces: the piece is cut into a raster, reduced to a palette and
// written with run-length image data, or with giflib's LZW coding.
#include <algorithm>

#include "gif/gif_exception.h"
#include "gif/gif_image.h"
#include "gif/lzw_stream.h"
#include "pieces/piece_format.h"

namespace kt::pieces {

namespace {

class GifFormat final : public PieceFormat {
 public:
  Format format() const override { return Format::Gif; }
  QString caption() const override { return QStringLiteral("&GIF"); }
  QString extension(LayoutKind layout) const override {
    return layout == LayoutKind::CustomPieces ? QStringLiteral(".gif") : QStringLiteral(".GIF");
  }
  QByteArray mimeType() const override { return "image/gif"; }
  bool writesPage() const override { return true; }

  // Equal pieces and rectangles switch the run-wide default to the fitted
  // palette for good before their first piece; custom lines take whatever
  // it is at the time, so a lines split gives the fixed colour cube until
  // one of the others has run.
  bool startRun(LayoutKind layout, std::size_t pieces, kt::gif::TReductionMethod& runDefault,
                PieceEncoding& encoding) const override {
    // A chosen palette holds for every piece and leaves the run's default
    // as it is.
    switch (encoding.gifPalette) {
      case kt::gif::GifPalette::Adaptive:
        encoding.reduction = kt::gif::TReductionMethod::OptimizedColors;
        return false;
      case kt::gif::GifPalette::Web:
        encoding.reduction = kt::gif::TReductionMethod::FixedColorCube;
        return false;
      case kt::gif::GifPalette::Standard:
        break;
    }
    bool switched = false;
    if (layout != LayoutKind::CustomLines && pieces > 0 &&
        runDefault != kt::gif::TReductionMethod::OptimizedWithSystemColors) {
      runDefault = kt::gif::TReductionMethod::OptimizedWithSystemColors;
      switched = true;
    }
    encoding.reduction = runDefault;
    return switched;
  }

  void encode(const PictureRows& picture, const PieceJob& job, const PieceEncoding& encoding,
              QByteArray& bytes) const override {
    // Rectangles keep their exact colours only under the standard palette;
    // a chosen one reduces them as it reduces the other layouts' pieces.
    const kt::raster::RasterKind kind = encoding.gifPalette == kt::gif::GifPalette::Standard
                                            ? job.kind
                                            : kt::raster::RasterKind::Direct24;
    const PieceRaster raster =
        PieceRaster::cut(picture, job.left, job.top, job.width, job.height, kind);
    kt::gif::TGIFImage gif(encoding.reduction);
    gif.CodingMode = kt::gif::TGIFCoding::RunLengthCodes;
    try {
      gif.assign(raster);
    } catch (kt::gif::ColorTableOverflow& e) {
      // Only rectangle pieces keep their exact colours; the grid layouts
      // reduce theirs to a palette.
      e.setHint(
          "a piece holds more than 256 colours; save as JPEG or use equal pieces or custom "
          "lines for GIF");
      throw;
    }
    const std::vector<uint8_t> stream = encoding.gifCompression == kt::gif::GifCompression::Lzw
                                            ? kt::gif::saveLzwBytes(gif)
                                            : gif.saveToBytes();
    bytes.resize(static_cast<qsizetype>(stream.size()));
    std::copy(stream.begin(), stream.end(), bytes.begin());
  }
};

}  // namespace

const PieceFormat& gifPieceFormat() {
  static const GifFormat format;
  return format;
}

}  // namespace kt::pieces
