/*
 * Checks the viewport arithmetic between a picture and the screen: the fitting zoom and its steps,
 * screen positions turned into picture pixels, snapping to rectangle edges, and wheel turns. Each
 * test runs a table of inputs and expected results, with a trace naming the failing row in nearly
 * all of them. The pixel spans tested first are the kind of input that snapping takes. Only the
 * wheel's zoom steps depend on earlier calls, so their order matters there.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "workspace/viewport.h"

namespace {

using namespace kt::workspace;

TEST(Zoom, FitAndSteps) {
  struct Case {
    const char* what;
    QSize viewport, picture;
    // The smaller of the two side ratios, capped at 1: 608/8000 is 0.076 and 240/6000 is 0.04, so
    // 0.04 fits. A 300 x 200 picture in 600 x 400 stays at 1, and an empty size gives 1 too.
    double fit;
    bool fitted;
  };
  const Case cases[] = {
      {"8000 x 6000 in 608 x 240", {608, 240}, {8000, 6000}, 0.04, true},
      {"wider than the view only", {600, 400}, {1200, 300}, 0.5, true},
      {"fits already: true size", {600, 400}, {300, 200}, 1.0, false},
      {"exactly the view", {600, 400}, {600, 400}, 1.0, false},
      {"one pixel too high", {600, 400}, {600, 401}, 400.0 / 401, true},
      {"no picture", {600, 400}, {0, 0}, 1.0, false},
      {"no viewport", {0, 0}, {10, 10}, 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(fitZoom(c.viewport, c.picture), c.fit);
    EXPECT_EQ(opensFitted(c.viewport, c.picture), c.fitted);
  }

  struct Step {
    double from, in, out;
  };
  // A zoom between steps moves to the nearest step on that side, and one a rounding error away
  // from a step counts as being on it: 0.5000000001 goes out to 1/3, not to 0.5. Below the
  // smallest step, 0.01 goes in to 1/32 but out no further.
  const Step steps[] = {
      {1.0, 1.5, 2.0 / 3},
      {0.04, 1.0 / 24, 1.0 / 32},
      {0.3, 1.0 / 3, 0.25},
      {16.0, 16.0, 12.0},
      {1.0 / 32, 1.0 / 24, 1.0 / 32},
      {0.01, 1.0 / 32, 0.01},
      {0.5000000001, 2.0 / 3, 1.0 / 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.from);
    EXPECT_DOUBLE_EQ(zoomIn(s.from), s.in);
    EXPECT_DOUBLE_EQ(zoomOut(s.from), s.out);
  }
}

TEST(Zoom, Text) {
  // Below 10 percent one decimal is shown, but 9.99 rounds up to a plain "10 %", not "10.0 %".
  const std::vector<std::pair<double, const char*>> cases = {
      {1.0, "100 %"},    {0.25, "25 %"},  {2.0 / 3, "67 %"}, {16.0, "1600 %"},
      {0.0975, "9.8 %"}, {0.04, "4.0 %"}, {0.0999, "10 %"}};
  for (const auto& [zoom, text] : cases) EXPECT_EQ(zoomText(zoom), QString::fromLatin1(text));
}

TEST(Zoom, ScreenAndPicture) {
  struct Case {
    double scale, screen;
    // Both ends are inclusive. At scale 0.5, screen pixel 50 covers picture pixels 100 and 101; at
    // 2.0, screen pixel 201 lies within pixel 100.
    int coordinate, first, last;
  };
  // Positions round down, not towards zero, so -0.5 is pixel -1; a quotient too large for an int,
  // such as 1e15, stops at INT_MAX.
  const Case cases[] = {
      {1.0, 37, 37, 37, 37},     {1.0, 37.6, 37, 37, 37},
      {0.5, 50, 100, 100, 101},  {2.0, 201, 100, 100, 100},
      {0.25, 25, 100, 100, 103}, {2.0 / 3, 2, 3, 3, 4},
      {0.1, 3, 30, 30, 39},      {1.0, -0.5, -1, -1, -1},
      {4.0, 3.9, 0, 0, 0},       {1e-6, 1e9, INT_MAX, INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << " at " << c.screen);
    EXPECT_EQ(pictureCoordinate(c.screen, c.scale), c.coordinate);
    const PixelSpan span = pictureSpan(c.screen, c.scale);
    EXPECT_EQ(span.first, c.first);
    EXPECT_EQ(span.last, c.last);
  }
  // Lengths round up so that the last pixel shows whole.
  EXPECT_EQ(scaledLength(8000, 0.04), 320);
  EXPECT_EQ(scaledLength(401, 0.5), 201);
  EXPECT_EQ(scaledLength(3, 0.01), 1);
  EXPECT_EQ(scaledLength(0, 2.0), 0);
  EXPECT_EQ(scaledLength(300, 2.0 / 3), 200);
  // Zooming about a point keeps the picture pixel under it, within the range.
  EXPECT_EQ(scrollToKeep(400, 0.5, 100, 1000), 100);
  // 400 * 2.0 - 100 = 700; the next two give -80 and 7900, which are held to 0 and 1000.
  EXPECT_EQ(scrollToKeep(400, 2.0, 100, 1000), 700);
  EXPECT_EQ(scrollToKeep(10, 2.0, 100, 1000), 0);
  EXPECT_EQ(scrollToKeep(4000, 2.0, 100, 1000), 1000);
}

TEST(Zoom, SnapToEdges) {
  std::vector<TMRect> rects(2);
  rects[0].x1 = 101, rects[0].y1 = 50, rects[0].x2 = 203, rects[0].y2 = 150;
  rects[1].x1 = 300, rects[1].y1 = 302, rects[1].x2 = 301, rects[1].y2 = 400;
  struct Case {
    const char* what;
    PixelSpan x, y;
    QPoint want;
  };
  // Without a snap the result is the first pixel of each span. An edge counts only strictly
  // between its corners: the span 96 to 103 on the bottom edge yields 102, since the corner is at
  // 101.
  const Case cases[] = {
      {"left edge among the columns", {100, 103}, {80, 83}, {101, 80}},
      {"right edge", {200, 203}, {120, 123}, {203, 120}},
      {"by a corner: the horizontal edge", {200, 203}, {148, 151}, {200, 150}},
      {"top edge", {120, 123}, {48, 51}, {120, 50}},
      {"bottom edge, row clamped inside", {96, 103}, {144, 151}, {102, 150}},
      {"inside, no edge", {120, 123}, {80, 83}, {120, 80}},
      {"outside", {0, 3}, {4, 7}, {0, 4}},
      {"beyond the corners", {96, 99}, {48, 51}, {96, 48}},
      {"one pixel wide: no pixel between its corners", {299, 302}, {301, 302}, {299, 301}},
      {"one pixel wide, its long edge", {300, 303}, {320, 323}, {300, 320}},
      {"true size: exact hit only", {101, 101}, {80, 80}, {101, 80}},
      {"true size: a pixel off", {102, 102}, {80, 80}, {102, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(snapToEdges(rects, c.x, c.y), c.want);
  }
  // Coordinates at the ends of the range do not overflow.
  std::vector<TMRect> far(1);
  // The distance between these corners does not fit in an int.
  far[0].x1 = INT_MIN, far[0].y1 = INT_MIN, far[0].x2 = INT_MAX, far[0].y2 = INT_MAX;
  EXPECT_EQ(snapToEdges(far, {INT_MAX - 3, INT_MAX}, {0, 3}), QPoint(INT_MAX, 0));
}

// The Ctrl wheel: the zoom steps each turn of a sequence completes.
TEST(Zoom, WheelTurnsIntoSteps) {
  struct Case {
    const char* what;
    std::vector<QPoint> turns;
    std::vector<int> steps;
  };
  const Case cases[] = {
      {"a notch up zooms in", {{0, 120}}, {1}},
      {"a notch down zooms out", {{0, -120}}, {-1}},
      {"two notches at once", {{0, 240}}, {2}},
      {"half notches make one", {{0, 60}, {0, 60}}, {0, 1}},
      {"turned back before a notch", {{0, 60}, {0, -60}, {0, -120}}, {0, 0, -1}},
      {"the rest carries over", {{0, 250}, {0, 110}}, {2, 1}},
      {"and downwards", {{0, -250}, {0, -110}}, {-2, -1}},
      {"a rest down, then up", {{0, -60}, {0, 180}}, {0, 1}},
      {"across when not upright", {{120, 0}, {-240, 0}}, {1, -2}},
      {"upright before across", {{120, -120}}, {-1}},
      {"no turn", {{0, 0}}, {0}},
      {"the largest turns", {{0, INT_MAX}, {0, INT_MAX}}, {17895697, 17895697}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh object for each row, since the rest of a turn carries over: 250 gives 2 steps and
    // leaves 10, which 110 completes to a third. After the first INT_MAX a rest of 7 remains, so
    // adding the second exceeds the int range.
    WheelZoom wheel;
    std::vector<int> steps;
    for (const QPoint turn : c.turns) steps.push_back(wheel.turn(turn));
    EXPECT_EQ(steps, c.steps);
  }
}

// The wheel without Ctrl: how far it scrolls, in screen pixels.
TEST(Zoom, WheelScrolls) {
  struct Case {
    const char* what;
    QPoint pixels, angle;
    int lines;
    bool shift;
    QPoint step;
  };
  const Case cases[] = {
      {"the device's pixels first", {3, -7}, {0, -120}, 3, false, {3, -7}},
      {"a notch: three lines of 20", {}, {0, -120}, 3, false, {0, -60}},
      {"two notches, one line each", {}, {0, 240}, 1, false, {0, 40}},
      {"a fine turn", {}, {0, -10}, 3, false, {0, -5}},
      {"half a pixel rounds up", {}, {0, 1}, 3, false, {0, 1}},
      {"Shift goes across", {}, {0, -120}, 3, true, {-60, 0}},
      {"Shift with the device's pixels", {0, 5}, {}, 3, true, {5, 0}},
      {"Shift leaves a turn across alone", {}, {120, -120}, 3, true, {60, -60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without device pixels the step is angle / 120 * lines * 20: -10 with three lines gives -5,
    // and 1 gives 0.5, rounded to 1.
    EXPECT_EQ(wheelScroll(c.pixels, c.angle, c.lines, c.shift), c.step);
  }
}

}  // namespace
