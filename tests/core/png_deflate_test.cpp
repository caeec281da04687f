// Truecolour PNG pieces through PngWriter: by default the very bytes that
// libspng writes for the same rows (its filters, zlib level 4, its IDAT
// chunks); with --png-deflate fast libdeflate's image data, which Qt's PNG
// reader and libspng decode to the same pixels.
#include <gtest/gtest.h>
#include <spng.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <vector>

#include "pieces/png_writer.h"
#include "split_tool_run.h"

namespace {

using kt::pieces::PngDeflate;
using kt::pieces::PngWriter;

enum class Look { Photo, Noise, Stripes, Ramps };

struct Picture {
  const char* name;
  int width;
  int height;
  bool alpha;
  Look look;
};

// Pixels as a QImage (ARGB32 with alpha, else RGB32); each look favours
// other filters: grain on smooth ramps (Paeth), noise (none helps; many
// IDAT chunks), columns of colour (Up), colour changing along rows only
// (Sub).
QImage makePicture(const Picture& p) {
  QImage image(p.width, p.height, p.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>(seed >> 16);
  };
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      int r = 0, g = 0, b = 0;
      switch (p.look) {
        case Look::Photo:
          r = (x * 3 + next() % 5) & 255;
          g = (y * 2 + next() % 5) & 255;
          b = (x + y + next() % 3) & 255;
          break;
        case Look::Noise:
          r = next() & 255;
          g = next() & 255;
          b = next() & 255;
          break;
        case Look::Stripes:
          r = (x * 37) & 255;
          g = (x * 11) & 255;
          b = (x * x) & 255;
          break;
        case Look::Ramps:
          r = (y * 29) & 255;
          g = (x + y * 7) & 255;
          b = 200;
          break;
      }
      const int a = p.alpha ? (x * 7 + y * 3 + next() % 2) & 255 : 255;
      image.setPixel(x, y, qRgba(r, g, b, a));
    }
  }
  return image;
}

// The rows as PNG wants them: RGB or RGBA bytes.
std::vector<uint8_t> rowBytes(const QImage& image, int y, bool alpha) {
  std::vector<uint8_t> row;
  const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
  for (int x = 0; x < image.width(); ++x) {
    row.push_back(static_cast<uint8_t>(qRed(in[x])));
    row.push_back(static_cast<uint8_t>(qGreen(in[x])));
    row.push_back(static_cast<uint8_t>(qBlue(in[x])));
    if (alpha) row.push_back(static_cast<uint8_t>(qAlpha(in[x])));
  }
  return row;
}

QByteArray written(const QImage& image, bool alpha, PngDeflate deflate) {
  QByteArray bytes("stale bytes of an earlier piece");
  PngWriter png(image.width(), image.height(), alpha, deflate, bytes);
  for (int y = 0; y < image.height(); ++y) {
    const std::vector<uint8_t> row = rowBytes(image, y, alpha);
    std::copy(row.begin(), row.end(), png.row());
    png.addRow();
  }
  png.finish();
  return bytes;
}

struct SpngFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Spng = std::unique_ptr<spng_ctx, SpngFree>;

// libspng's own encoding of the rows, as the pieces were written before
// PngWriter.
QByteArray libspngBytes(const QImage& image, bool alpha) {
  const Spng ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, kt::pieces::kPngZlibLevel);
  spng_set_option(ctx.get(), SPNG_FILTER_CHOICE,
                  SPNG_FILTER_CHOICE_SUB | SPNG_FILTER_CHOICE_UP | SPNG_FILTER_CHOICE_PAETH);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(image.width());
  ihdr.height = static_cast<uint32_t>(image.height());
  ihdr.bit_depth = 8;
  ihdr.color_type = alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
  spng_set_ihdr(ctx.get(), &ihdr);
  std::vector<uint8_t> pixels;
  for (int y = 0; y < image.height(); ++y) {
    const std::vector<uint8_t> row = rowBytes(image, y, alpha);
    pixels.insert(pixels.end(), row.begin(), row.end());
  }
  if (spng_encode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_PNG,
                        SPNG_ENCODE_FINALIZE) != 0) {
    return {};
  }
  std::size_t length = 0;
  int error = 0;
  void* png = spng_get_png_buffer(ctx.get(), &length, &error);
  QByteArray bytes(static_cast<const char*>(png), static_cast<qsizetype>(length));
  std::free(png);
  return bytes;
}

// RGBA bytes of a PNG file as libspng decodes it (every CRC and the
// stream's checksum checked); empty when it fails.
QByteArray libspngPixels(const QByteArray& file) {
  const Spng ctx(spng_ctx_new(0));
  spng_set_png_buffer(ctx.get(), file.constData(), static_cast<std::size_t>(file.size()));
  std::size_t size = 0;
  if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) != 0) return {};
  QByteArray pixels(static_cast<qsizetype>(size), '\0');
  if (spng_decode_image(ctx.get(), pixels.data(), size, SPNG_FMT_RGBA8, 0) != 0) return {};
  return pixels;
}

QByteArray rgba(const QImage& image) {
  const QImage converted = image.convertToFormat(QImage::Format_RGBA8888);
  QByteArray out;
  for (int y = 0; y < converted.height(); ++y) {
    out.append(reinterpret_cast<const char*>(converted.constScanLine(y)), converted.width() * 4);
  }
  return out;
}

const Picture kPictures[] = {
    {"photo RGB", 97, 61, false, Look::Photo},
    {"photo RGBA", 64, 33, true, Look::Photo},
    {"noise RGB, many IDAT chunks", 120, 90, false, Look::Noise},
    {"noise RGBA", 45, 77, true, Look::Noise},
    {"stripes RGB", 50, 20, false, Look::Stripes},
    {"ramps RGBA", 33, 40, true, Look::Ramps},
    {"one column", 1, 300, false, Look::Photo},
    {"one row", 301, 1, true, Look::Photo},
    {"5 x 3, narrower than the 16 bytes filtered at once", 5, 3, false, Look::Noise},
    {"1 x 1 RGB", 1, 1, false, Look::Noise},
    {"1 x 1 RGBA", 1, 1, true, Look::Noise},
};

TEST(PngDeflate, ZlibWritesTheBytesOfLibspng) {
  for (const Picture& p : kPictures) {
    SCOPED_TRACE(p.name);
    const QImage image = makePicture(p);
    const QByteArray expected = libspngBytes(image, p.alpha);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(written(image, p.alpha, PngDeflate::Zlib), expected);
  }
}

// Fast files show the pixels of the default ones, in Qt's reader (libpng)
// and in libspng's.
TEST(PngDeflate, FastFilesShowTheSamePixels) {
  for (const Picture& p : kPictures) {
    SCOPED_TRACE(p.name);
    const QImage image = makePicture(p);
    const QByteArray zlib = written(image, p.alpha, PngDeflate::Zlib);
    const QByteArray fast = written(image, p.alpha, PngDeflate::Fast);
    ASSERT_TRUE(fast.startsWith("\x89PNG\r\n\x1a\n"));
    const QByteArray expected = rgba(image);
    EXPECT_EQ(libspngPixels(fast), expected);
    EXPECT_EQ(libspngPixels(zlib), expected);
    EXPECT_EQ(rgba(QImage::fromData(fast, "PNG")), expected);
  }
}

// tilvara-split --png-deflate fast writes the files of the default split,
// the pieces with other bytes and the same pixels.
TEST(PngDeflate, SplitToolWritesFastPieces) {
  QTemporaryDir zlibDir;
  QTemporaryDir fastDir;
  // Pieces of more than 256 colours, which are never palette pieces.
  const QString picture = QDir(zlibDir.path()).filePath(QStringLiteral("f.bmp"));
  ASSERT_TRUE(makePicture({"photo", 120, 90, false, Look::Photo}).save(picture));
  const QStringList args = {QStringLiteral("--format"), QStringLiteral("png"),
                            QStringLiteral("--grid"), QStringLiteral("3x2"), picture};
  ASSERT_EQ(
      kt::test::runSplitTool(QStringList{QStringLiteral("--out"), zlibDir.path()} + args).code, 0);
  const kt::test::ToolRun run =
      kt::test::runSplitTool(QStringList{QStringLiteral("--png-deflate"), QStringLiteral("fast"),
                                         QStringLiteral("--out"), fastDir.path()} +
                             args);
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  const QDir zlibFolder(QDir(zlibDir.path()).filePath(QStringLiteral("f")));
  const QDir fastFolder(QDir(fastDir.path()).filePath(QStringLiteral("f")));
  const QStringList pieces = zlibFolder.entryList({QStringLiteral("*.png")}, QDir::Files);
  ASSERT_EQ(pieces.size(), 6);
  EXPECT_EQ(fastFolder.entryList(QDir::Files), zlibFolder.entryList(QDir::Files));
  for (const QString& name : pieces) {
    SCOPED_TRACE(name.toStdString());
    QFile a(zlibFolder.filePath(name));
    QFile b(fastFolder.filePath(name));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray zlib = a.readAll();
    const QByteArray fast = b.readAll();
    EXPECT_NE(fast, zlib);
    EXPECT_EQ(libspngPixels(fast), libspngPixels(zlib));
  }
}

}  // namespace
