// PNG and WebP pieces judged by independent decoders: ImageMagick for PNG,
// dwebp for WebP.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "pieces/piece_format.h"
#include "raster/picture_rows.h"
#include "split_test_support.h"
#include "tests/core/picture_images.h"

using kt::test::toImage;
using kt::test::toPicture;

using kt::pieces::LayoutKind;
using kt::pieces::PieceEncoding;
using kt::pieces::PieceJob;

using namespace kt::split;
using namespace kt::split::testing;

namespace {

const QString kConvert = QStringLiteral("/usr/bin/convert");
const QString kDwebp = QStringLiteral("/usr/bin/dwebp");

const Format kPng{"png"};
const Format kWebp{"webp"};

QByteArray encoded(Format format, const QImage& picture, const QRect& area, int quality,
                   bool lossless) {
  PieceJob job;
  job.left = area.left();
  job.top = area.top();
  job.width = area.width();
  job.height = area.height();
  QByteArray bytes("stale bytes of an earlier piece");
  pieceFormat(format).encode(kt::raster::WholePicture(toPicture(picture)), job,
                             PieceEncoding{.quality = quality, .lossless = lossless}, bytes);
  return bytes;
}

// The pixels of an image file as red, green, blue and alpha bytes, rows from
// the top, as the independent decoder gives them; empty when it fails.
QByteArray decodedRgba(const QString& file) {
  int code = -1;
  if (file.endsWith(QLatin1String(".webp"))) {
    const QString png = file + QStringLiteral(".png");
    runTool(kDwebp, {QStringLiteral("-quiet"), file, QStringLiteral("-o"), png}, code);
    if (code != 0) return {};
    return runTool(kConvert,
                   {png, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:-")},
                   code);
  }
  const QByteArray out = runTool(
      kConvert, {file, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:-")},
      code);
  return code == 0 ? out : QByteArray();
}

QByteArray rgbaBytes(const QImage& image) {
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  QByteArray out;
  for (int y = 0; y < rgba.height(); ++y) {
    out.append(reinterpret_cast<const char*>(rgba.constScanLine(y)), rgba.width() * 4);
  }
  return out;
}

// A smooth picture with a little grain, as a photo is.
QImage photoLike(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  uint32_t seed = 7;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int grain = static_cast<int>((seed >> 16) % 7) - 3;
      picture.setPixel(x, y,
                       qRgb(std::clamp(x * 255 / width + grain, 0, 255),
                            std::clamp(y * 255 / height + grain, 0, 255),
                            std::clamp(128 + (x - y) / 3 + grain, 0, 255)));
    }
  }
  return picture;
}

}  // namespace

// Lossless pieces decode to exactly the picture's pixels, alpha included, at
// the edges and one pixel wide or high.
TEST(PngWebpPieces, LosslessPiecesDecodeToThePixels) {
  if (!toolExists(kConvert) || !toolExists(kDwebp)) GTEST_SKIP() << "no ImageMagick or dwebp";
  QImage withAlpha = toImage(patternPicture(37, 23)).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < withAlpha.height(); ++y) {
    for (int x = 0; x < withAlpha.width(); ++x) {
      const QRgb p = withAlpha.pixel(x, y);
      withAlpha.setPixel(x, y, qRgba(qRed(p), qGreen(p), qBlue(p), (x * 11 + y * 5) & 255));
    }
  }
  const QRect areas[] = {QRect(0, 0, 37, 23), QRect(0, 0, 1, 1), QRect(36, 0, 1, 23),
                         QRect(11, 5, 13, 7)};
  QTemporaryDir dir;
  for (const QImage& picture : {toImage(patternPicture(37, 23)), withAlpha}) {
    for (const Format format : {kPng, kWebp}) {
      for (const QRect& area : areas) {
        SCOPED_TRACE(std::string(format.id) + (picture.hasAlphaChannel() ? " alpha " : " ") +
                     std::to_string(area.x()) + "," + std::to_string(area.y()) + " " +
                     std::to_string(area.width()) + "x" + std::to_string(area.height()));
        const QString file = dir.filePath(QStringLiteral("p") +
                                          pieceFormat(format).extension(LayoutKind::EqualPieces));
        ASSERT_TRUE(writeFile(file, encoded(format, picture, area, 75, true)));
        EXPECT_EQ(decodedRgba(file), rgbaBytes(picture.copy(area)));
      }
    }
  }
}

// Lossy WebP at quality 75 keeps a photo at 35 dB or better.
TEST(PngWebpPieces, LossyWebpKeepsAPhoto) {
  if (!toolExists(kConvert) || !toolExists(kDwebp)) GTEST_SKIP() << "no ImageMagick or dwebp";
  const QImage picture = photoLike(160, 120);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("p.webp"));
  const QByteArray lossy = encoded(kWebp, picture, picture.rect(), 75, false);
  ASSERT_TRUE(writeFile(file, lossy));
  const QByteArray decoded = decodedRgba(file);
  const QByteArray original = rgbaBytes(picture);
  ASSERT_EQ(decoded.size(), original.size());
  double squares = 0;
  for (qsizetype i = 0; i < decoded.size(); ++i) {
    if (i % 4 == 3) continue;
    const double d = static_cast<uint8_t>(decoded[i]) - static_cast<uint8_t>(original[i]);
    squares += d * d;
  }
  const double mse = squares / static_cast<double>(decoded.size() / 4 * 3);
  EXPECT_GE(10 * std::log10(255.0 * 255.0 / std::max(mse, 1e-9)), 35.0);
  EXPECT_LT(lossy.size(), encoded(kWebp, picture, picture.rect(), 75, true).size());
}

// A rectangle page of PNG or WebP pieces is spaced by a transparent pixel in
// the piece format itself; JPEG keeps today's GIF spacer.
TEST(PngWebpPieces, RectangleSpacerIsATransparentPixel) {
  if (!toolExists(kConvert) || !toolExists(kDwebp)) GTEST_SKIP() << "no ImageMagick or dwebp";
  QTemporaryDir dir;
  for (const Format format : {kPng, kWebp}) {
    const QString file =
        dir.filePath(QStringLiteral("0") + pieceFormat(format).extension(LayoutKind::CustomPieces));
    ASSERT_TRUE(writeFile(file, pieceFormat(format).spacer()));
    EXPECT_EQ(decodedRgba(file), QByteArray(4, '\0')) << format.id;
  }
  EXPECT_TRUE(pieceFormat(Format::Jpeg).spacer().startsWith("GIF8"));
}

// A split names PNG and WebP pieces with their extensions, in the page too.
TEST(PngWebpPieces, SplitWritesPagesOfTheirPieces) {
  for (const Format format : {kPng, kWebp}) {
    QTemporaryDir start;
    SplitRequest r;
    r.picture = patternPicture(40, 30);
    r.startDir = start.path();
    r.pictureName = QStringLiteral("pic");
    r.format = format;
    r.quality = 75;
    r.layout = EqualLayout{20, 15};
    const SplitResult result = runSplit(r);
    const QString ext = pieceFormat(format).extension(LayoutKind::EqualPieces);
    EXPECT_EQ(QDir(start.filePath("pic")).entryList(QDir::Files, QDir::Name),
              QStringList(
                  {"pic.htm", "pic_1_1" + ext, "pic_1_2" + ext, "pic_2_1" + ext, "pic_2_2" + ext}));
    EXPECT_TRUE(readFile(result.pagePath).contains(("pic_2_2" + ext).toLatin1()));
  }
}

// A piece of at most 256 colours, none partly transparent, is a palette PNG
// of the fewest bits a pixel, fully transparent colours in tRNS; more
// colours or partial transparency keep truecolour. Every one decodes to the
// piece's pixels exactly.
TEST(PngWebpPieces, FewColoursMakeAPalette) {
  if (!toolExists(kConvert)) GTEST_SKIP() << "no ImageMagick";
  // `colours` colours scattered (so that the palette is the smaller file);
  // transparent ones with alpha `alpha`, every third colour, when the
  // picture has alpha.
  const auto stripes = [](int colours, bool withAlpha, int alpha) {
    QImage picture(150, 90, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    uint32_t seed = 1;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        seed = seed * 1103515245u + 12345u;
        const int c = x < colours && y == 0 ? x : static_cast<int>((seed >> 16) % colours);
        const int a = withAlpha && c % 3 == 0 ? alpha : 255;
        picture.setPixel(x, y, qRgba(c * 37 & 255, (c * 91 & 255) ^ (c >> 8), c & 255, a));
      }
    }
    return picture;
  };
  const struct {
    const char* name;
    QImage picture;
    int colourType;  // 3 palette, 2 RGB, 6 RGBA
    int bitDepth;
    bool trns;
  } cases[] = {
      {"2 colours", stripes(2, false, 255), 3, 1, false},
      {"4 colours", stripes(4, false, 255), 3, 2, false},
      {"5 colours", stripes(5, false, 255), 3, 4, false},
      {"256 colours", stripes(256, false, 255), 3, 8, false},
      {"257 colours", stripes(257, false, 255), 2, 8, false},
      {"transparent ones", stripes(40, true, 0), 3, 8, true},
      {"partly transparent", stripes(40, true, 128), 6, 8, false},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray png = encoded(kPng, c.picture, c.picture.rect(), 75, false);
    ASSERT_GT(png.size(), 33);
    EXPECT_EQ(static_cast<int>(png[24]), c.bitDepth);  // IHDR
    EXPECT_EQ(static_cast<int>(png[25]), c.colourType);
    EXPECT_EQ(png.contains("tRNS"), c.trns);
    const QString file = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(writeFile(file, png));
    EXPECT_EQ(decodedRgba(file), rgbaBytes(c.picture));
  }
}
