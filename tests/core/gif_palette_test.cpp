// The GIF palette choice (--gif-palette): standard keeps the format's own
// rule, adaptive fits every piece its own colours (rectangles included, so
// a photo's rectangle no longer overflows the table), web puts every piece
// on the fixed colour cube.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <set>
#include <tuple>

#include "gif/color_reduction.h"
#include "gif/gif_exception.h"
#include "gif_test_support.h"
#include "pieces/piece_format.h"
#include "pieces/piece_job.h"
#include "raster/picture.h"
#include "raster/picture_rows.h"

using kt::raster::Picture;

namespace {

using kt::gif::GifPalette;
using kt::gif::TReductionMethod;
using kt::pieces::Format;
using kt::pieces::LayoutKind;
using kt::pieces::PieceEncoding;
using kt::pieces::PieceJob;
using kt::raster::RasterKind;

// Smooth colours with a little noise: thousands of colours, as a photo.
Picture photoLike(int w, int h) {
  Picture picture(w, h, Picture::Format::Rgb32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture.setPixel(x, y,
                       qRgb(x * 255 / (w - 1), y * 255 / (h - 1), ((x * 7 + y * 13) % 17) * 15));
  return picture;
}

// Exactly 12 colours.
Picture fewColours(int w, int h) {
  Picture picture(w, h, Picture::Format::Rgb32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture.setPixel(x, y, qRgb((x / 8 % 4) * 70 + 3, (y / 8 % 3) * 90 + 1, 77));
  return picture;
}

struct Piece {
  gif_test::Decoded decoded;
  TReductionMethod runDefault = TReductionMethod::FixedColorCube;
  bool switched = false;
};

// One run of the GIF format as a split makes it: startRun, then the whole
// picture as the run's single piece.
Piece split(const Picture& picture, LayoutKind layout, RasterKind kind, GifPalette palette) {
  Piece out;
  PieceEncoding encoding;
  encoding.gifPalette = palette;
  const kt::pieces::PieceFormat& format = kt::pieces::pieceFormat(Format::Gif);
  out.switched = format.startRun(layout, 1, out.runDefault, encoding);
  PieceJob job;
  job.width = picture.width();
  job.height = picture.height();
  job.kind = kind;
  QByteArray bytes;
  format.encode(kt::raster::WholePicture(picture), job, encoding, bytes);
  out.decoded = gif_test::decodeWithGiflib(gif_test::Bytes(bytes.begin(), bytes.end()));
  return out;
}

// Mean difference per channel of the decoded piece from the picture.
double meanDifference(const gif_test::Decoded& d, const Picture& picture) {
  double sum = 0;
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      const kt::gif::Rgb c =
          d.colors.at(d.indices.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(d.width) +
                                   static_cast<std::size_t>(x)));
      const QRgb p = picture.pixel(x, y);
      sum += std::abs(c.r - qRed(p)) + std::abs(c.g - qGreen(p)) + std::abs(c.b - qBlue(p));
    }
  }
  return sum / (3.0 * d.width * d.height);
}

std::set<std::tuple<int, int, int>> coloursUsed(const gif_test::Decoded& d) {
  std::set<std::tuple<int, int, int>> used;
  for (const uint8_t i : d.indices)
    used.emplace(d.colors.at(i).r, d.colors.at(i).g, d.colors.at(i).b);
  return used;
}

TEST(GifPalette, EachChoiceGivesItsPaletteInEveryLayout) {
  const Picture photo = photoLike(64, 48);
  const Picture cube = [] {
    Picture p(6, 6, Picture::Format::Rgb32);
    for (int i = 0; i < 36; ++i) p.setPixel(i % 6, i / 6, qRgb(51 * (i % 6), 51 * (i / 6), 0));
    return p;
  }();
  const auto cubeColours = [&] {
    gif_test::Decoded d =
        split(cube, LayoutKind::EqualPieces, RasterKind::Direct24, GifPalette::Web).decoded;
    return d.colors;
  }();
  const struct {
    const char* name;
    LayoutKind layout;
    RasterKind kind;
    GifPalette palette;
    bool switchesRunDefault;
    bool cubeTable;
    double largestDifference;
  } cases[] = {
      // Today's rule: the first grid split switches to the fitted palette.
      {"standard equal", LayoutKind::EqualPieces, RasterKind::Direct24, GifPalette::Standard, true,
       false, 13},
      {"standard lines", LayoutKind::CustomLines, RasterKind::Direct24, GifPalette::Standard, false,
       true, 23},
      {"adaptive equal", LayoutKind::EqualPieces, RasterKind::Direct24, GifPalette::Adaptive, false,
       false, 13},
      {"adaptive lines", LayoutKind::CustomLines, RasterKind::Direct24, GifPalette::Adaptive, false,
       false, 13},
      {"adaptive rectangle", LayoutKind::CustomPieces, RasterKind::Device, GifPalette::Adaptive,
       false, false, 13},
      {"web equal", LayoutKind::EqualPieces, RasterKind::Direct24, GifPalette::Web, false, true,
       23},
      {"web rectangle", LayoutKind::CustomPieces, RasterKind::Device, GifPalette::Web, false, true,
       23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Piece piece = split(photo, c.layout, c.kind, c.palette);
    ASSERT_TRUE(piece.decoded.ok) << piece.decoded.error;
    EXPECT_EQ(piece.switched, c.switchesRunDefault);
    EXPECT_EQ(std::tuple(piece.decoded.width, piece.decoded.height), std::tuple(64, 48));
    if (c.cubeTable) {
      EXPECT_EQ(piece.decoded.colors, cubeColours);
    } else {
      EXPECT_NE(piece.decoded.colors, cubeColours);
    }
    EXPECT_LE(meanDifference(piece.decoded, photo), c.largestDifference);
  }
}

TEST(GifPalette, AdaptiveKeepsFewColoursExactlyAndStandardRectanglesStillOverflow) {
  const Picture few = fewColours(64, 48);
  const Piece adaptive =
      split(few, LayoutKind::EqualPieces, RasterKind::Direct24, GifPalette::Adaptive);
  ASSERT_TRUE(adaptive.decoded.ok) << adaptive.decoded.error;
  EXPECT_EQ(meanDifference(adaptive.decoded, few), 0.0);
  EXPECT_EQ(coloursUsed(adaptive.decoded).size(), 12u);

  // Today's rule for a rectangle of more than 256 colours is unchanged.
  EXPECT_THROW(
      split(photoLike(64, 48), LayoutKind::CustomPieces, RasterKind::Device, GifPalette::Standard),
      kt::gif::ColorTableOverflow);
}

}  // namespace
