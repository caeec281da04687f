// WebP pieces: lossy at the chosen quality, or lossless, with the picture's
// alpha channel when it has one. libwebp reads the picture's rows in place.
#include <webp/encode.h>

#include <QRect>
#include <QtGlobal>
#include <string>

#include "pieces/piece_format.h"
#include "platform/error.h"
#include "raster/picture.h"

namespace kt::pieces {

namespace {

// Frees what WebPEncode allocated, whichever way the encoding ends.
struct Encoding {
  WebPPicture picture{};
  WebPMemoryWriter writer{};
  Encoding() {
    WebPPictureInit(&picture);
    WebPMemoryWriterInit(&writer);
  }
  ~Encoding() {
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
  }
  Encoding(const Encoding&) = delete;
  Encoding& operator=(const Encoding&) = delete;
};

[[noreturn]] void fail(int code) { throw kt::Error("WebP error #" + std::to_string(code)); }

// Encodes the area of a 32-bit picture: lossy at `quality` (0 to 100), or
// lossless with every pixel kept exactly, transparent ones included.
void encodeWebp(const PictureRows& picture, const QRect& area, int quality, bool lossless,
                QByteArray& bytes) {
  WebPConfig config;
  if (!WebPConfigInit(&config)) fail(VP8_ENC_ERROR_INVALID_CONFIGURATION);
  config.quality = static_cast<float>(quality);
  config.lossless = lossless ? 1 : 0;
  config.exact = lossless ? 1 : 0;
  Encoding e;
  e.picture.use_argb = 1;
  e.picture.width = area.width();
  e.picture.height = area.height();
  e.picture.writer = WebPMemoryWrite;
  e.picture.custom_ptr = &e.writer;
  // The encoder's ARGB pixels are the picture's 32-bit words as they are;
  // a picture without alpha is opaque whatever its top bytes hold.
  if (!WebPPictureAlloc(&e.picture)) fail(e.picture.error_code);
  const uint32_t opaque = picture.hasAlpha() ? 0 : 0xFF000000u;
  const auto width = static_cast<std::size_t>(area.width());
  for (int y = 0; y < area.height(); ++y) {
    const uint32_t* in = picture.row(area.top() + y) + area.left();
    uint32_t* out = e.picture.argb + static_cast<std::ptrdiff_t>(y) * e.picture.argb_stride;
    for (std::size_t x = 0; x < width; ++x) out[x] = in[x] | opaque;
  }
  if (!WebPEncode(&config, &e.picture)) fail(e.picture.error_code);
  bytes.resize(0);
  bytes.append(reinterpret_cast<const char*>(e.writer.mem), static_cast<qsizetype>(e.writer.size));
}

class WebpFormat final : public PieceFormat {
 public:
  Format format() const override { return Format{"webp"}; }
  QString caption() const override { return QStringLiteral("&WebP"); }
  QString extension(LayoutKind) const override { return QStringLiteral(".webp"); }
  QByteArray mimeType() const override { return "image/webp"; }
  bool writesPage() const override { return true; }
  bool takesQuality() const override { return true; }
  bool takesLossless() const override { return true; }

  void encode(const PictureRows& picture, const PieceJob& job, const PieceEncoding& encoding,
              QByteArray& bytes) const override {
    encodeWebp(picture, QRect(job.left, job.top, job.width, job.height), encoding.quality,
               encoding.lossless, bytes);
  }

  // A single fully transparent pixel, lossless.
  QByteArray spacer() const override {
    kt::raster::Picture pixel(1, 1, kt::raster::Picture::Format::Argb32);
    pixel.fill(0);
    QByteArray bytes;
    encodeWebp(kt::raster::WholePicture(pixel), pixel.rect(), 100, true, bytes);
    return bytes;
  }
};

}  // namespace

const PieceFormat& webpPieceFormat() {
  static const WebpFormat format;
  return format;
}

}  // namespace kt::pieces
