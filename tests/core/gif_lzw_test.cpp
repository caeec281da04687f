// GIF pieces with LZW image data (--gif-compression lzw): giflib's encoder
// writes the palette and frame of the run-length piece, so both decode to
// the same pixels (giflib and Pillow), the blocks before the image data are
// the same but for the screen's table size field, and photos shrink.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "gif/gif_image.h"
#include "gif/lzw_stream.h"
#include "gif_test_support.h"
#include "pieces/piece_format.h"
#include "pieces/piece_job.h"
#include "raster/picture.h"
#include "raster/picture_rows.h"
#include "split_tool_run.h"

using kt::raster::Picture;

namespace {

using gif_test::Bytes;
using kt::gif::GifCompression;
using kt::gif::TReductionMethod;
using kt::pieces::Format;
using kt::pieces::PieceEncoding;
using kt::pieces::PieceJob;
using kt::raster::RasterKind;

Bytes toBytes(const QByteArray& bytes) { return {bytes.begin(), bytes.end()}; }

// A smooth picture without noise, as the sky of a photo.
Picture gradient(int w, int h) {
  Picture picture(w, h, Picture::Format::Rgb32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), (x + y) * 255 / (w + h)));
  return picture;
}

// Alpha that the pieces show over white, in few enough colours for a
// rectangle piece's exact palette.
Picture withAlpha(int w, int h) {
  Picture picture(w, h, Picture::Format::Argb32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture.setPixel(x, y, qRgba((x / 4) * 40, (y / 4) * 50, 90, ((x + y) % 3) * 120));
  return picture;
}

Bytes gifPiece(const Picture& picture, RasterKind kind, TReductionMethod reduction,
               GifCompression compression) {
  PieceJob job;
  job.left = 1;
  job.top = 2;
  job.width = picture.width() - 3;
  job.height = picture.height() - 2;
  job.kind = kind;
  QByteArray bytes;
  PieceEncoding encoding;
  encoding.reduction = reduction;
  encoding.gifCompression = compression;
  kt::pieces::pieceFormat(Format::Gif)
      .encode(kt::raster::WholePicture(picture), job, encoding, bytes);
  return toBytes(bytes);
}

// RGB bytes of the file as Pillow decodes it; empty when it cannot.
QByteArray pillowPixels(const Bytes& file) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("p.gif"));
  QFile out(name);
  if (!out.open(QIODevice::WriteOnly)) return {};
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<qint64>(file.size()));
  out.close();
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys\nfrom PIL import Image\n"
                          "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert('RGB')"
                          ".tobytes())\n"),
           name});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput();
}

QByteArray rgbOf(const gif_test::Decoded& d) {
  QByteArray rgb;
  for (const uint8_t index : d.indices) {
    const kt::gif::Rgb c = d.colors.at(index);
    rgb.append(static_cast<char>(c.r))
        .append(static_cast<char>(c.g))
        .append(static_cast<char>(c.b));
  }
  return rgb;
}

// Header, screen, extension blocks, descriptor and local table: the bytes
// before the image data's code size byte.
std::size_t blocksBeforeImageData(const Bytes& file) {
  std::size_t at = 13;
  while (file.at(at) == 0x21) at += 3 + file.at(at + 2) + 1;
  const uint8_t packed = file.at(at + 9);
  at += 10;
  if ((packed & 0x80) != 0) at += 3u << ((packed & 7) + 1);
  return at;
}

void expectSameFrame(const Bytes& runs, const Bytes& lzw) {
  const std::size_t head = blocksBeforeImageData(runs);
  ASSERT_GT(lzw.size(), head);
  Bytes runsHead(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(head));
  Bytes lzwHead(lzw.begin(), lzw.begin() + static_cast<std::ptrdiff_t>(head));
  // giflib writes 7 as the screen's table size when there is no global table.
  EXPECT_EQ(lzwHead[10] & 7, 7);
  runsHead[10] &= 0xF8;
  lzwHead[10] &= 0xF8;
  EXPECT_EQ(gif_test::hex(lzwHead), gif_test::hex(runsHead));
  EXPECT_EQ(lzw[head], runs[head]);  // the code size
  EXPECT_EQ(lzw.back(), 0x3B);

  const gif_test::Decoded a = gif_test::decodeWithGiflib(runs);
  const gif_test::Decoded b = gif_test::decodeWithGiflib(lzw);
  ASSERT_TRUE(a.ok && b.ok) << a.error << " / " << b.error;
  EXPECT_EQ(std::tuple(b.width, b.height, b.imageCount, b.transparentIndex),
            std::tuple(a.width, a.height, a.imageCount, a.transparentIndex));
  EXPECT_EQ(b.colors, a.colors);
  EXPECT_EQ(b.indices, a.indices);

  // Pillow, as the reader tests use it, decodes on its own.
  EXPECT_EQ(pillowPixels(lzw), rgbOf(a));
}

TEST(GifLzw, PiecesOfEveryLayoutDecodeToTheRunLengthPiecesPixels) {
  const struct {
    const char* name;
    Picture picture;
    RasterKind kind;
    TReductionMethod reduction;
  } cases[] = {
      // Equal pieces and rectangles' grid: the fitted palette.
      {"equal", gradient(61, 37), RasterKind::Direct24,
       TReductionMethod::OptimizedWithSystemColors},
      // Custom lines before any other split: the colour cube.
      {"lines", gradient(61, 37), RasterKind::Direct24, TReductionMethod::FixedColorCube},
      // Rectangle pieces: the exact colours in order of appearance.
      {"rects", withAlpha(40, 33), RasterKind::Device, TReductionMethod::FixedColorCube},
      {"equal, alpha", withAlpha(40, 33), RasterKind::Direct24,
       TReductionMethod::OptimizedWithSystemColors},
      {"lines, alpha", withAlpha(40, 33), RasterKind::Direct24, TReductionMethod::FixedColorCube},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes runs = gifPiece(c.picture, c.kind, c.reduction, GifCompression::Runs);
    const Bytes lzw = gifPiece(c.picture, c.kind, c.reduction, GifCompression::Lzw);
    EXPECT_NE(lzw, runs);
    expectSameFrame(runs, lzw);
  }
}

// The transparent colour of a graphic control block, and the GIF89a it
// calls for, come through as the run-length stream has them.
TEST(GifLzw, KeepsTheGraphicControlBlockAndVersion) {
  kt::gif::TGIFImage gif;
  gif.assign(gif_test::solidRaster(5, 3, {255, 255, 255}, RasterKind::Device));
  gif.frame(0).addGraphicControlExtension().setTransparent(true);
  gif.CodingMode = kt::gif::TGIFCoding::RunLengthCodes;
  const Bytes runs = gif.saveToBytes();
  const Bytes lzw = kt::gif::saveLzwBytes(gif);
  EXPECT_EQ(std::string(lzw.begin(), lzw.begin() + 6), "GIF89a");
  EXPECT_EQ(gif_test::decodeWithGiflib(lzw).transparentIndex, 0);
  expectSameFrame(runs, lzw);
}

TEST(GifLzw, PhotoPiecesAreMuchSmaller) {
  const Picture picture = gradient(203, 152);  // a 200 x 150 piece
  for (const TReductionMethod reduction :
       {TReductionMethod::OptimizedWithSystemColors, TReductionMethod::FixedColorCube}) {
    const Bytes runs = gifPiece(picture, RasterKind::Direct24, reduction, GifCompression::Runs);
    const Bytes lzw = gifPiece(picture, RasterKind::Direct24, reduction, GifCompression::Lzw);
    EXPECT_LT(lzw.size() * 10, runs.size() * 6) << lzw.size() << " of " << runs.size();
  }
}

// tilvara-split --gif-compression lzw writes the same files, page and
// names as the default, with LZW pieces of the same pixels.
TEST(GifLzw, SplitToolWritesLzwPieces) {
  QTemporaryDir runsDir;
  QTemporaryDir lzwDir;
  const QString picture = QStringLiteral(KT_TEST_DATA_DIR "/pictures/f-24.bmp");
  const QStringList args = {QStringLiteral("--format"), QStringLiteral("gif"),
                            QStringLiteral("--grid"), QStringLiteral("2x2"), picture};
  ASSERT_EQ(
      kt::test::runSplitTool(QStringList{QStringLiteral("--out"), runsDir.path()} + args).code, 0);
  const kt::test::ToolRun run =
      kt::test::runSplitTool(QStringList{QStringLiteral("--gif-compression"), QStringLiteral("lzw"),
                                         QStringLiteral("--out"), lzwDir.path()} +
                             args);
  ASSERT_EQ(run.code, 0) << run.err.toStdString();

  const QDir runsFolder(QDir(runsDir.path()).filePath(QStringLiteral("f-24")));
  const QDir lzwFolder(QDir(lzwDir.path()).filePath(QStringLiteral("f-24")));
  const QStringList pieces = runsFolder.entryList({QStringLiteral("*.GIF")}, QDir::Files);
  ASSERT_EQ(pieces.size(), 4);
  EXPECT_EQ(lzwFolder.entryList(QDir::Files), runsFolder.entryList(QDir::Files));
  for (const QString& name : pieces) {
    SCOPED_TRACE(name.toStdString());
    QFile a(runsFolder.filePath(name));
    QFile b(lzwFolder.filePath(name));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const Bytes runs = toBytes(a.readAll());
    const Bytes lzw = toBytes(b.readAll());
    EXPECT_NE(lzw, runs);
    expectSameFrame(runs, lzw);
  }
}

}  // namespace
