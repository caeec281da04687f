#include "workspace/mark_pen.h"

#include <gtest/gtest.h>

#include <QImage>

#include "raster/over_white.h"
#include "raster/picture.h"
#include "tests/core/picture_images.h"

using kt::raster::Picture;

using kt::workspace::MarkPen;

namespace {

Picture noisePicture(int w, int h) {
  Picture img(w, h, Picture::Format::Rgb32);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      line[x] = 0xFF000000u | (seed >> 8);
    }
  }
  return img;
}

int changedPixels(const Picture& a, const Picture& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

struct Segment {
  int x0, y0, x1, y1;
};

TEST(MarkPen, DrawingTwiceRestoresEveryPixel) {
  const std::vector<Segment> segments = {
      {0, 10, 40, 10},
      {5, 0, 5, 30},
      {39, 29, 0, 0},
      {-100, 15, 200, 15},
      {20, -50, 20, 90},
      {-10, -10, 50, 45},
      {2000000000, 3, -2000000000, 3},
      {3, 3, 3, 3},
  };
  for (const auto& s : segments) {
    const Picture original = noisePicture(40, 30);
    Picture img = original;
    kt::workspace::drawLine(&img, s.x0, s.y0, s.x1, s.y1);
    kt::workspace::drawLine(&img, s.x0, s.y0, s.x1, s.y1);
    EXPECT_EQ(changedPixels(img, original), 0) << s.x0 << "," << s.y0 << "-" << s.x1 << "," << s.y1;
  }
}

TEST(MarkPen, DashesEighteenOnSixOffAndLeavesEndPoint) {
  Picture img(60, 3, Picture::Format::Rgb32);
  img.fill(0xFF000000u);
  kt::workspace::drawLine(&img, 0, 1, 50, 1);
  std::string pattern;
  for (int x = 0; x < 60; ++x) pattern += img.pixel(x, 1) == 0xFFFFFFFFu ? '#' : '.';
  EXPECT_EQ(pattern, std::string(18, '#') + std::string(6, '.') + std::string(18, '#') +
                         std::string(6, '.') + std::string(2, '#') + std::string(10, '.'));
}

TEST(MarkPen, PatternRunsOnAcrossLineToAndRestartsAtMoveTo) {
  Picture img(30, 30, Picture::Format::Rgb32);
  img.fill(0xFF000000u);
  MarkPen pen(&img);
  pen.moveTo(0, 0);
  pen.lineTo(10, 0);   // pixels 0..9, pattern 0..9
  pen.lineTo(10, 20);  // pattern 10..29: 10..17 on, 18..23 off, 24..29 on
  auto on = [&](int x, int y) { return img.pixel(x, y) == 0xFFFFFFFFu; };
  EXPECT_TRUE(on(9, 0));
  EXPECT_TRUE(on(10, 0));   // pattern 10
  EXPECT_TRUE(on(10, 7));   // pattern 17
  EXPECT_FALSE(on(10, 8));  // pattern 18
  EXPECT_FALSE(on(10, 13));
  EXPECT_TRUE(on(10, 14));   // pattern 24 wraps to 0
  EXPECT_FALSE(on(10, 20));  // end point
}

TEST(MarkPen, ClippedLineKeepsPatternInStep) {
  Picture a(20, 2, Picture::Format::Rgb32), b(20, 2, Picture::Format::Rgb32);
  a.fill(0xFF000000u);
  b.fill(0xFF000000u);
  kt::workspace::drawLine(&a, -30, 0, 20, 0);
  // The same line drawn inside a wider picture, then cropped.
  Picture wide(70, 2, Picture::Format::Rgb32);
  wide.fill(0xFF000000u);
  kt::workspace::drawLine(&wide, 0, 0, 50, 0);
  b = wide.copy(30, 0, 20, 2);
  EXPECT_EQ(changedPixels(a, b), 0);
}

}  // namespace

namespace {

// A picture with every kind of alpha: transparent, half, opaque.
Picture alphaPicture(int w, int h) {
  Picture img = kt::test::toPicture(
      kt::test::toImage(noisePicture(w, h)).convertToFormat(QImage::Format_ARGB32));
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const uint32_t alpha = (x + y) % 3 == 0 ? 0u : (x + y) % 3 == 1 ? 0x80u : 0xFFu;
      line[x] = (line[x] & 0x00FFFFFFu) | alpha << 24;
    }
  }
  return img;
}

// The inverse of what a pixel shows over white, opaque.
QRgb markedColour(QRgb pixel) { return kt::raster::overWhite(pixel) ^ 0x00FFFFFFu; }

// Marks on a picture with alpha are opaque, the inverse of what the pixel
// shows over white (black on a transparent pixel); drawn again, crossing or
// not, they give back every pixel with its own alpha.
TEST(MarkPen, MarksOnTransparentPixelsAreOpaqueAndComeOff) {
  const Picture original = alphaPicture(40, 30);
  Picture picture = original;
  kt::workspace::drawLine(&picture, 0, 10, 40, 10);
  for (int x = 0; x < 18; ++x) {
    EXPECT_EQ(picture.pixel(x, 10), markedColour(original.pixel(x, 10))) << x;
  }
  EXPECT_EQ(picture.pixel(2, 10), 0xFF000000u);              // transparent: black
  EXPECT_EQ(picture.pixel(20, 10), original.pixel(20, 10));  // a gap of the dashes
  kt::workspace::drawLine(&picture, 5, 0, 5, 30);            // crosses the first at (5, 10)
  kt::workspace::drawLine(&picture, 0, 10, 40, 10);
  EXPECT_EQ(picture.pixel(5, 10), markedColour(original.pixel(5, 10)));
  kt::workspace::drawLine(&picture, 5, 0, 5, 30);
  EXPECT_EQ(changedPixels(picture, original), 0);
  for (int y = 0; y < original.height(); ++y) {
    for (int x = 0; x < original.width(); ++x) {
      ASSERT_EQ(qAlpha(picture.pixel(x, y)), qAlpha(original.pixel(x, y))) << x << "," << y;
    }
  }
}

}  // namespace
