/*
 * Checks the scroll arithmetic of the workspace with plain numbers, without a window. Tables of
 * cases give the viewport, the picture and the old positions, and state the ranges, positions and
 * picture offsets expected back. Further checks cover the offset a position gives the picture, and
 * the position that brings a span into view.
 */
#include "workspace/viewport.h"

#include <gtest/gtest.h>

namespace {

using kt::workspace::fitScrollBars;
using kt::workspace::pictureLeftFor;
using kt::workspace::pictureTopFor;

TEST(Viewport, FitScrollBars) {
  struct Case {
    const char* what;
    QSize viewport, picture;
    // Positions before the fit; they may lie beyond the new maximum.
    int vPos, hPos;
    bool vShown;
    // The maximum is the picture's side less the viewport's, 2000 - 235 = 1765, and 0 when the
    // picture fits. A bar shown on one axis takes nothing from the other's range.
    int vMax, vPosAfter;
    bool hShown;
    int hMax, hPosAfter;
  };
  const Case cases[] = {
      {"fits both ways", {400, 300}, {200, 100}, 0, 0, false, 0, 0, false, 0, 0},
      {"same size as the viewport", {400, 300}, {400, 300}, 0, 0, false, 0, 0, false, 0, 0},
      {"2000 high in 235", {400, 235}, {300, 2000}, 100, 0, true, 1765, 100, false, 0, 0},
      {"one pixel too wide", {400, 300}, {401, 300}, 0, 0, false, 0, 0, true, 1, 0},
      // The window grows while scrolled to the end: the position follows.
      {"grown while at the end",
       {400, 335},
       {900, 2000},
       1765,
       500,
       true,
       1665,
       1665,
       true,
       500,
       500},
      {"grown past the width",
       {800, 335},
       {900, 2000},
       1765,
       500,
       true,
       1665,
       1665,
       true,
       100,
       100},
      // Grown until the picture fits: back to the top-left corner.
      {"grown until it fits", {1000, 2100}, {900, 2000}, 1665, 100, false, 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    const auto fit = fitScrollBars(c.viewport, c.picture, c.vPos, c.hPos);
    EXPECT_EQ(fit.vertical.shown, c.vShown) << c.what;
    EXPECT_EQ(fit.vertical.maximum, c.vMax) << c.what;
    EXPECT_EQ(fit.vertical.position, c.vPosAfter) << c.what;
    // The length is the viewport's side even when the bar is hidden.
    EXPECT_EQ(fit.vertical.length, c.viewport.height()) << c.what;
    EXPECT_EQ(fit.horizontal.shown, c.hShown) << c.what;
    EXPECT_EQ(fit.horizontal.maximum, c.hMax) << c.what;
    EXPECT_EQ(fit.horizontal.position, c.hPosAfter) << c.what;
    EXPECT_EQ(fit.horizontal.length, c.viewport.width()) << c.what;
    EXPECT_EQ(fit.pictureTop, -c.vPosAfter) << c.what;
    // The left offset is optional, so this also fails if it comes back empty.
    EXPECT_EQ(fit.pictureLeft, -c.hPosAfter) << c.what;
  }
}

TEST(Viewport, ScrollingMovesThePicture) {
  EXPECT_EQ(pictureTopFor(100), -100);
  EXPECT_EQ(pictureTopFor(0), 0);
  EXPECT_EQ(pictureLeftFor(100, 1765), -100);
  EXPECT_EQ(pictureLeftFor(65535, 65535), -65535);
  // Above a horizontal maximum of 65535 the bar no longer moves the picture.
  EXPECT_EQ(pictureLeftFor(100, 65536), std::nullopt);
  // The range is 70000 - 500 = 69500 and the position 90000 is cut to it. The bar keeps that full
  // range, yet the left offset is empty because 69500 is above 65535.
  const auto wide = fitScrollBars({500, 300}, {70000, 300}, 0, 90000);
  EXPECT_EQ(wide.horizontal.maximum, 69500);
  EXPECT_EQ(wide.horizontal.position, 69500);
  EXPECT_EQ(wide.pictureLeft, std::nullopt);
}

}  // namespace

// The scroll position that brings a span into the view with the least move.
TEST(Viewport, ScrollToShow) {
  struct Case {
    const char* what;
    double first, last;
    int position, length, maximum, want;
  };
  // The view covers position to position + length. A span below it is aligned by its end, 420 -
  // 200 = 220, and one above it by its start. Results are kept within 0 and the maximum: 1290 -
  // 200 = 1090 becomes 1000.
  const Case cases[] = {
      {"already shown", 120, 180, 100, 200, 1000, 100},
      {"below the view", 350, 420, 100, 200, 1000, 220},
      {"above the view", 40, 90, 100, 200, 1000, 40},
      {"longer than the view: its start", 150, 600, 400, 200, 1000, 150},
      {"before the picture's start", -10, 30, 50, 200, 1000, 0},
      {"beyond the end", 1250, 1290, 0, 200, 1000, 1000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kt::workspace::scrollToShow(c.first, c.last, c.position, c.length, c.maximum), c.want)
        << c.what;
  }
}
