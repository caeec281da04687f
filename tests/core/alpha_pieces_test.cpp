// Pictures with alpha in pieces without it: JPEG, BMP and GIF pieces show
// the picture composed over white, with exact integer rounding, and an
// opaque picture gives the pieces it always gave.
#include <gtest/gtest.h>

#include <QImage>

#include "pieces/piece_format.h"
#include "pieces/piece_job.h"
#include "raster/over_white.h"
#include "raster/picture_rows.h"
#include "tests/core/picture_images.h"

namespace {

using kt::pieces::Format;
using kt::pieces::PieceEncoding;
using kt::pieces::pieceFormat;
using kt::pieces::PieceJob;
using kt::raster::overWhite;

TEST(OverWhite, ChannelsMixWithWhiteByAlpha) {
  struct Case {
    QRgb pixel;
    QRgb shown;
  };
  const Case cases[] = {
      {qRgba(10, 200, 30, 255), qRgb(10, 200, 30)},  // opaque: as it is
      {qRgba(10, 200, 30, 0), qRgb(255, 255, 255)},  // transparent: white
      {qRgba(0, 0, 0, 128), qRgb(127, 127, 127)},    // 127.0
      {qRgba(0, 100, 255, 1), qRgb(254, 254, 255)},  // 254.0, 254.4, 255.0
      {qRgba(255, 0, 51, 51), qRgb(255, 204, 214)},  // 204.0 and 214.2
      {qRgba(0, 0, 0, 254), qRgb(1, 1, 1)},          // 1.0
  };
  for (const Case& c : cases) EXPECT_EQ(overWhite(c.pixel), c.shown) << std::hex << c.pixel;
}

QImage alphaPicture(int w, int h) {
  QImage picture(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture.setPixel(x, y, qRgba(x * 9 % 256, y * 13 % 256, (x * y) % 256, (x * 31 + y) % 256));
  return picture;
}

QByteArray piece(Format format, const QImage& picture, const QRect& area) {
  PieceJob job;
  job.left = area.left();
  job.top = area.top();
  job.width = area.width();
  job.height = area.height();
  QByteArray bytes;
  pieceFormat(format).encode(kt::raster::WholePicture(kt::test::toPicture(picture)), job,
                             PieceEncoding{.quality = 75, .lossless = false}, bytes);
  return bytes;
}

// The piece of a picture with alpha is the piece of that picture composed
// over white; an opaque picture's piece is the same whether it is held
// with alpha or without.
TEST(OverWhite, PiecesWithoutAlphaShowThePictureOverWhite) {
  const QImage picture = alphaPicture(29, 17);
  QImage flat(picture.size(), QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) flat.setPixel(x, y, overWhite(picture.pixel(x, y)));
  const QImage opaque = flat.convertToFormat(QImage::Format_ARGB32);
  for (const Format format : {Format::Jpeg, Format::Bmp, Format::Gif}) {
    for (const QRect area : {QRect(0, 0, 29, 17), QRect(3, 5, 11, 7)}) {
      SCOPED_TRACE(std::string(format.id) + " " + std::to_string(area.x()));
      const QByteArray bytes = piece(format, picture, area);
      EXPECT_FALSE(bytes.isEmpty());
      EXPECT_EQ(bytes, piece(format, flat, area));
      EXPECT_EQ(piece(format, opaque, area), piece(format, flat, area));
    }
  }
}

}  // namespace
