// WebP pieces: lossy at the chosen quality, or lossless, with the picture's
// alpha channel when it has one. libwebp reads the picture's rows in place.
#include <webp/encode.h>

#include <QImage>
#include <QRect>
#include <QtGlobal>
#include <string>

#include "pieces/piece_format.h"
#include "platform/error.h"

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
void encodeWebp(const QImage& picture, const QRect& area, int quality, bool lossless,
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
  // A 32-bit pixel is blue, green, red, alpha in memory on a little-endian
  // machine; elsewhere the rows are turned into that order first.
  QImage converted;
  const QImage* source = &picture;
  if (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
    converted = picture.copy(area).convertToFormat(
        picture.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    source = &converted;
  }
  const bool moved = source == &converted;
  const uint8_t* first =
      moved ? converted.constBits()
            : picture.constScanLine(area.top()) + static_cast<qsizetype>(area.left()) * 4;
  const int stride = static_cast<int>(source->bytesPerLine());
  int imported = 0;
  if (moved) {
    imported = picture.hasAlphaChannel() ? WebPPictureImportRGBA(&e.picture, first, stride)
                                         : WebPPictureImportRGBX(&e.picture, first, stride);
  } else {
    imported = picture.hasAlphaChannel() ? WebPPictureImportBGRA(&e.picture, first, stride)
                                         : WebPPictureImportBGRX(&e.picture, first, stride);
  }
  if (!imported) fail(e.picture.error_code);
  if (!WebPEncode(&config, &e.picture)) fail(e.picture.error_code);
  bytes.resize(0);
  bytes.append(reinterpret_cast<const char*>(e.writer.mem), static_cast<qsizetype>(e.writer.size));
}

class WebpFormat final : public PieceFormat {
 public:
  Format format() const override { return Format{"webp"}; }
  QString caption() const override { return QStringLiteral("&WebP"); }
  QString extension(LayoutKind) const override { return QStringLiteral(".webp"); }
  bool writesPage() const override { return true; }
  bool takesQuality() const override { return true; }
  bool takesLossless() const override { return true; }

  void encode(const QImage& picture, const PieceJob& job, const PieceEncoding& encoding,
              QByteArray& bytes) const override {
    encodeWebp(picture, QRect(job.left, job.top, job.width, job.height), encoding.quality,
               encoding.lossless, bytes);
  }

  // A single fully transparent pixel, lossless.
  QByteArray spacer() const override {
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(Qt::transparent);
    QByteArray bytes;
    encodeWebp(pixel, pixel.rect(), 100, true, bytes);
    return bytes;
  }
};

}  // namespace

const PieceFormat& webpPieceFormat() {
  static const WebpFormat format;
  return format;
}

}  // namespace kt::pieces
