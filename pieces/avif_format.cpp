// AVIF pieces: lossy AV1 stills coded by libavif with libaom, 8-bit 4:2:0
// in full range, as JPEG and WebP pieces are subsampled, tagged sRGB; the
// picture's alpha kept as an alpha plane in pieces that are not opaque.
// libaom, of the encoders Debian's libavif links (aom, rav1e, SVT-AV1),
// is the fastest at speed 6 on photo pieces and the smallest at the same
// quantizer (rav1e about 3 times slower, SVT-AV1 4 times and larger), and
// it takes any size down to one pixel. There is no lossless coding: 4:2:0
// drops colour detail whatever the quantizer.
#include <QRect>
#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pieces/avif_library.h"
#include "pieces/piece_format.h"
#include "platform/error.h"
#include "raster/picture.h"

namespace kt::pieces {

namespace {

// libaom's speed: libavif's default, which avifenc uses too. Slower speeds
// cost several times the time for a few hundredths of the bytes.
constexpr int kSpeed = 6;

// The widest and highest AV1 frame.
constexpr int kMostSide = 65536;

[[noreturn]] void fail(avifResult result) {
  throw kt::Error(std::string("AVIF error: ") + avif().avifResultToString(result));
}

void check(avifResult result) {
  if (result != AVIF_RESULT_OK) fail(result);
}

struct ImageFree {
  void operator()(avifImage* image) const { avif().avifImageDestroy(image); }
};
struct EncoderFree {
  void operator()(avifEncoder* encoder) const { avif().avifEncoderDestroy(encoder); }
};

// Frees the file's bytes whichever way the encoding ends.
struct Output {
  avifRWData data = AVIF_DATA_EMPTY;
  Output() = default;
  ~Output() { avif().avifRWDataFree(&data); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
};

// The quality on the window's scale, 0 to 100, as libaom's quantizer, 63
// to 0: the mapping libavif itself gives its quality setting.
int quantizerOf(int quality) {
  const int q = std::clamp(quality, 0, 100);
  return ((100 - q) * AVIF_QUANTIZER_WORST_QUALITY + 50) / 100;
}

// The 32-bit words of a picture row are B, G, R, A bytes in memory on a
// little-endian machine.
constexpr avifRGBFormat kWordOrder =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AVIF_RGB_FORMAT_BGRA : AVIF_RGB_FORMAT_ARGB;

// Whether any pixel of the area is not opaque.
bool anyTransparent(const PictureRows& picture, const QRect& area) {
  const auto width = static_cast<std::size_t>(area.width());
  for (int y = 0; y < area.height(); ++y) {
    const uint32_t* row = picture.row(area.top() + y) + area.left();
    for (std::size_t x = 0; x < width; ++x) {
      if ((row[x] >> 24) != 0xFF) return true;
    }
  }
  return false;
}

void encodeAvif(const PictureRows& picture, const QRect& area, int quality, int threads,
                QByteArray& bytes) {
  // libavif, loaded by the first piece.
  const AvifLibrary& lib = avif();
  const auto width = static_cast<uint32_t>(area.width());
  const auto height = static_cast<uint32_t>(area.height());
  const std::unique_ptr<avifImage, ImageFree> image(
      lib.avifImageCreate(width, height, 8, AVIF_PIXEL_FORMAT_YUV420));
  if (!image) fail(AVIF_RESULT_OUT_OF_MEMORY);
  image->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
  image->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
  image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_BT601;
  image->yuvRange = AVIF_RANGE_FULL;

  // The piece's rows side by side, as the conversion to YUV reads them.
  avifRGBImage rgb;
  lib.avifRGBImageSetDefaults(&rgb, image.get());
  rgb.format = kWordOrder;
  rgb.depth = 8;
  const bool alpha = picture.hasAlpha() && anyTransparent(picture, area);
  rgb.ignoreAlpha = alpha ? AVIF_FALSE : AVIF_TRUE;
  // The conversion fills an alpha plane only where there is one.
  if (alpha) check(lib.avifImageAllocatePlanes(image.get(), AVIF_PLANES_A));
  rgb.rowBytes = width * 4;
  std::vector<uint8_t> pixels(static_cast<std::size_t>(rgb.rowBytes) * height);
  for (uint32_t y = 0; y < height; ++y) {
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * rgb.rowBytes,
                picture.row(area.top() + static_cast<int>(y)) + area.left(), rgb.rowBytes);
  }
  rgb.pixels = pixels.data();
  check(lib.avifImageRGBToYUV(image.get(), &rgb));

  const std::unique_ptr<avifEncoder, EncoderFree> encoder(lib.avifEncoderCreate());
  if (!encoder) fail(AVIF_RESULT_OUT_OF_MEMORY);
  encoder->codecChoice = AVIF_CODEC_CHOICE_AOM;
  // The split runs one piece a core already; a piece that has cores to
  // itself is cut into AV1 tiles that they code side by side.
  encoder->maxThreads = std::max(threads, 1);
  encoder->autoTiling = threads > 1 ? AVIF_TRUE : AVIF_FALSE;
  encoder->speed = kSpeed;
  const int quantizer = quantizerOf(quality);
  encoder->minQuantizer = encoder->maxQuantizer = quantizer;
  encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = quantizer;
  Output output;
  check(lib.avifEncoderWrite(encoder.get(), image.get(), &output.data));
  bytes.resize(0);
  bytes.append(reinterpret_cast<const char*>(output.data.data),
               static_cast<qsizetype>(output.data.size));
}

class AvifFormat final : public PieceFormat {
 public:
  Format format() const override { return Format{"avif"}; }
  QString caption() const override { return QStringLiteral("AVI&F"); }
  QString extension(LayoutKind) const override { return QStringLiteral(".avif"); }
  QByteArray mimeType() const override { return "image/avif"; }
  bool writesPage() const override { return true; }
  bool takesQuality() const override { return true; }

  void encode(const PictureRows& picture, const PieceJob& job, const PieceEncoding& encoding,
              QByteArray& bytes) const override {
    if (job.width > kMostSide || job.height > kMostSide) {
      throw kt::Error(QStringLiteral("The piece %1 is %2 x %3 pixels; AVIF pieces are at most %4 "
                                     "pixels wide and high")
                          .arg(job.fileName)
                          .arg(job.width)
                          .arg(job.height)
                          .arg(kMostSide)
                          .toStdString());
    }
    encodeAvif(picture, QRect(job.left, job.top, job.width, job.height), encoding.quality,
               encoding.encoderThreads, bytes);
  }

  // A single fully transparent pixel.
  QByteArray spacer() const override {
    kt::raster::Picture pixel(1, 1, kt::raster::Picture::Format::Argb32);
    pixel.fill(0);
    QByteArray bytes;
    encodeAvif(kt::raster::WholePicture(pixel), pixel.rect(), 100, 1, bytes);
    return bytes;
  }
};

}  // namespace

const PieceFormat& avifPieceFormat() {
  static const AvifFormat format;
  return format;
}

}  // namespace kt::pieces
