// Snapping to edges: the rule along one axis, the edges a drag snaps to,
// and the workspace's drags that use them.
#include "workspace/snapping.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "layout_test_support.h"
#include "workspace/workspace.h"

using kt::workspace::AxisSnap;
using kt::workspace::LayoutPage;
using kt::workspace::snapEdges;
using kt::workspace::snapTargets;
using kt::workspace::TMRect;
using kt::workspace::Workspace;

using kt::test::makeRect;

namespace {}  // namespace

TEST(Snapping, AlongOneAxis) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* what;
    std::vector<int64_t> moving;
    std::vector<int> candidates;
    double scale;
    AxisSnap want;
  };
  const Case cases[] = {
      {"6 screen pixels away snaps", {106}, {0, 100, 400}, 1.0, {-6, 100}},
      {"7 is too far", {107}, {0, 100, 400}, 1.0, {}},
      {"on the edge: the guide, no move", {100}, {100}, 1.0, {0, 100}},
      {"from below too", {94}, {100}, 1.0, {6, 100}},
      {"zoomed in: 3 picture pixels are 6 screen pixels", {103}, {100}, 2.0, {-3, 100}},
      {"zoomed in: 4 are 8", {104}, {100}, 2.0, {}},
      {"zoomed out: 12 picture pixels are 6 screen pixels", {112}, {100}, 0.5, {-12, 100}},
      {"the nearest candidate", {104}, {100, 107}, 1.0, {3, 107}},
      {"equally near: the lower candidate", {104}, {100, 108}, 1.0, {-4, 100}},
      {"two edges move: the nearer pair", {50, 205}, {0, 200}, 1.0, {-5, 200}},
      {"two edges equally near: the first", {54, 204}, {50, 200}, 1.0, {-4, 50}},
      {"no candidates", {10}, {}, 1.0, {}},
      {"no edges", {}, {10}, 1.0, {}},
      {"no scale", {10}, {10}, 0.0, {}},
      {"far apart at the ends of the range", {kMax}, {kMin}, 1.0, {}},
      {"near at the top of the range", {int64_t{kMax} - 2}, {kMax}, 1.0, {2, kMax}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(snapEdges(c.moving, c.candidates, c.scale), c.want) << c.what;
  }
  const std::vector<int> edges = {0, 100};
  EXPECT_EQ(kt::workspace::snapCoordinate(97, edges, 1.0),
            (kt::workspace::SnappedCoordinate{100, 100}));
  EXPECT_EQ(kt::workspace::snapCoordinate(50, edges, 1.0),
            (kt::workspace::SnappedCoordinate{50, std::nullopt}));
}

// The picture's edges, every other rectangle's and the cut lines, sorted
// once; with a block grid only those on it.
TEST(Snapping, TargetsOfADrag) {
  const std::vector<TMRect> rects = {makeRect(10, 20, 30, 40), makeRect(50, 60, 70, 80)};
  const QStringList lines = {QStringLiteral("x45"), QStringLiteral("y33"), QStringLiteral("x4,5"),
                             QStringLiteral("y10")};
  const auto all = snapTargets(QSize(100, 90), rects, 0, lines, std::nullopt);
  EXPECT_EQ(all.xs, (std::vector<int>{0, 10, 30, 33, 50, 70, 100}));
  EXPECT_EQ(all.ys, (std::vector<int>{0, 20, 40, 45, 60, 80, 90}));
  const auto others = snapTargets(QSize(100, 90), rects, 2, {}, std::nullopt);
  EXPECT_EQ(others.xs, (std::vector<int>{0, 10, 30, 100}));
  const auto grid = snapTargets(QSize(100, 90), rects, 0, lines, kt::jpeg::BlockGrid{16, 8});
  EXPECT_EQ(grid.xs, (std::vector<int>{0, 100}));  // the picture's edges always qualify
  EXPECT_EQ(grid.ys, (std::vector<int>{0, 40, 80, 90}));
}

namespace {

// A workspace on the rectangles page with one rectangle, snapping on, at
// true size.
void rectanglesPage(Workspace& ws) {
  ws.takePicture(
      {kt::test::noisePicture(200, 150), QStringLiteral("p"), QStringLiteral(".bmp"), {}});
  ws.takeRectangleFile({makeRect(20, 20, 80, 60)});
  ws.changePage(LayoutPage::CustomPieces);
  ws.setEdgeSnapping(true);
}

void dragRect(Workspace& ws, QPoint from, QPoint to) {
  ws.mouseMove(from.x(), from.y(), false);
  ws.mouseDown(from.x(), from.y(), true);
  ws.mouseMove(to.x(), to.y(), true);
  ws.mouseUp(to.x(), to.y());
}

QRect corners(const TMRect& r) { return QRect(QPoint(r.x1, r.y1), QPoint(r.x2, r.y2)); }

}  // namespace

// Drawing, moving and resizing pull the edges onto the nearest edge within
// 6 screen pixels; off, the mouse places them where it points.
TEST(Snapping, RectangleDrags) {
  struct Case {
    const char* what;
    bool snapping;
    double scale;
    QPoint from, to;
    int rect;  // the rectangle that the drag leaves changed
    QRect want;
  };
  const Case cases[] = {
      {"a new one from beside the right edge",
       true,
       1.0,
       {84, 25},
       {150, 63},
       2,
       QRect(QPoint(80, 20), QPoint(150, 60))},
      {"the same without snapping",
       false,
       1.0,
       {84, 25},
       {150, 63},
       2,
       QRect(QPoint(84, 25), QPoint(150, 63))},
      {"a new one to the picture's corner",
       true,
       1.0,
       {120, 100},
       {195, 146},
       2,
       QRect(QPoint(120, 100), QPoint(200, 150))},
      {"zoomed in, 4 pixels are too far",
       true,
       2.0,
       {84, 100},
       {150, 120},
       2,
       QRect(QPoint(84, 100), QPoint(150, 120))},
      {"moved: its left side onto the picture's edge",
       true,
       1.0,
       {50, 40},
       {34, 43},
       1,
       QRect(QPoint(0, 23), QPoint(60, 63))},
      {"its right edge dragged to the picture's",
       true,
       1.0,
       {80, 40},
       {196, 47},
       1,
       QRect(QPoint(20, 20), QPoint(200, 60))},
  };
  for (const Case& c : cases) {
    Workspace ws;
    rectanglesPage(ws);
    ws.setViewScale(c.scale);
    ws.setEdgeSnapping(c.snapping);
    dragRect(ws, c.from, c.to);
    EXPECT_EQ(corners(ws.rects().rect(c.rect)), c.want) << c.what;
    EXPECT_EQ(ws.snapGuides(), Workspace::SnapGuides{}) << c.what;
  }
}

// The guide shows while the drag is pulled, and the picture's pixels hold
// only the outlines, as they would without it.
TEST(Snapping, GuideWhileDrawing) {
  Workspace snapped, plain;
  rectanglesPage(snapped);
  rectanglesPage(plain);
  plain.setEdgeSnapping(false);
  snapped.mouseMove(84, 25, false);
  snapped.mouseDown(84, 25, true);
  snapped.mouseMove(150, 63, true);
  EXPECT_EQ(snapped.snapGuides(), (Workspace::SnapGuides{std::nullopt, 60}));
  plain.mouseMove(80, 20, false);
  plain.mouseDown(80, 20, true);
  plain.mouseMove(150, 60, true);
  EXPECT_EQ(plain.snapGuides(), Workspace::SnapGuides{});
  EXPECT_EQ(kt::test::changedPixels(snapped.picture(), plain.picture()), 0);
}

// A cut line goes onto the edge its axis comes near; one pulled onto the
// picture's top or left edge is not made, as a press there makes none.
TEST(Snapping, CutLines) {
  struct Case {
    const char* what;
    QPoint from, to;
    QString want;  // the entry made; empty: none
  };
  const Case cases[] = {
      {"horizontal, onto a rectangle's bottom edge", {100, 64}, {160, 66}, QStringLiteral("x60")},
      {"vertical, onto its left edge", {23, 100}, {25, 140}, QStringLiteral("y20")},
      {"onto the other cut line", {140, 100}, {143, 130}, QStringLiteral("y137")},
      {"far from every edge", {100, 100}, {104, 140}, QStringLiteral("y100")},
      {"onto the top edge: none", {100, 5}, {150, 5}, QString()},
  };
  for (const Case& c : cases) {
    Workspace ws;
    rectanglesPage(ws);
    ws.changePage(LayoutPage::CustomLines);
    ws.mouseDown(137, 40, true);  // a vertical line at x 137
    ws.mouseUp(137, 80);
    ws.mouseDown(c.from.x(), c.from.y(), true);
    ws.mouseMove(c.to.x(), c.to.y(), true);
    const auto guides = ws.snapGuides();
    ws.mouseUp(c.to.x(), c.to.y());
    const QStringList store = ws.lines().store();
    ASSERT_GE(store.size(), 1) << c.what;
    EXPECT_EQ(store.size() == 2 ? store.at(1) : QString(), c.want) << c.what;
    EXPECT_EQ(guides.x.has_value() || guides.y.has_value(),
              c.want.isEmpty() || c.want != QStringLiteral("y100"))
        << c.what;
  }
}

// While lossless JPEG pieces snap to the block grid, only edges on the grid
// pull, and what comes out is on the grid.
TEST(Snapping, BlockGridKeepsItsRule) {
  Workspace ws;
  rectanglesPage(ws);  // the rectangle's left edge 20 is off a 16-pixel grid
  ws.setSnapGrid(kt::jpeg::BlockGrid{16, 16});
  dragRect(ws, {25, 90}, {70, 117});
  EXPECT_EQ(corners(ws.rects().rect(2)), QRect(QPoint(32, 96), QPoint(64, 112)));
}
