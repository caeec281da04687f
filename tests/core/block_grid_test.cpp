// The block grid rules of lossless JPEG pieces: the grid from the sampling,
// snapping, which cut is first off the grid, the texts, and the layouts of
// the three pages checked by the split.
#include "jpeg/block_grid.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/error.h"
#include "split/lossless_layout.h"
#include "workspace/workspace.h"

using kt::jpeg::blockGridOf;
using kt::jpeg::equalSizeOnGrid;
using kt::jpeg::OffGridCut;
using kt::jpeg::snapToGrid;
using kt::jpeg::uprightGrid;

using namespace kt::workspace;

TEST(BlockGrid, ComesFromTheSamplingAndSwapsWithTheTurn) {
  EXPECT_EQ(blockGridOf(2, 2), (BlockGrid{16, 16}));  // 4:2:0
  EXPECT_EQ(blockGridOf(2, 1), (BlockGrid{16, 8}));   // 4:2:2
  EXPECT_EQ(blockGridOf(1, 1), (BlockGrid{8, 8}));    // 4:4:4 and grey
  EXPECT_EQ(uprightGrid({16, 8}, 6), (BlockGrid{8, 16}));
  EXPECT_EQ(uprightGrid({16, 8}, 3), (BlockGrid{16, 8}));
  EXPECT_EQ(uprightGrid({16, 8}, 1), (BlockGrid{16, 8}));
}

TEST(BlockGrid, SnapsToTheNearestLineWithinThePicture) {
  const struct {
    int position, step, limit, snapped;
  } cases[] = {
      {0, 16, 100, 0},     {7, 16, 100, 0},   {8, 16, 100, 0},  // a tie goes down
      {9, 16, 100, 16},    {41, 16, 100, 48}, {95, 16, 100, 96},
      {99, 16, 100, 100},  // the picture's edge is nearer than the line before it
      {130, 16, 100, 100}, {-5, 16, 100, 0},  {13, 8, 100, 16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(snapToGrid(c.position, c.step, c.limit), c.snapped)
        << c.position << " step " << c.step << " limit " << c.limit;
  }
}

TEST(BlockGrid, FirstOffGridCutIsTheFirstVerticalThenHorizontal) {
  const QSize picture(100, 70);
  const BlockGrid grid{16, 8};
  const struct {
    std::vector<int> xs, ys;
    std::optional<OffGridCut> off;
  } cases[] = {
      {{0, 32, 100}, {0, 8, 70}, std::nullopt},  // the far edges may lie anywhere
      {{0, 32, 40, 100}, {0, 9, 70}, OffGridCut{true, 40}},
      {{0, 100}, {0, 8, 12, 70}, OffGridCut{false, 12}},
      {{-3, 0, 100, 107}, {}, std::nullopt},  // outside the picture: no piece starts there
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstOffGridCut(c.xs, c.ys, picture, grid), c.off);
  }
  EXPECT_TRUE(equalSizeOnGrid(32, 100, 16));
  EXPECT_TRUE(equalSizeOnGrid(100, 100, 16));  // one piece across
  EXPECT_FALSE(equalSizeOnGrid(50, 100, 16));
}

TEST(BlockGrid, TextsNameTheCutAndTheGrid) {
  const BlockGrid grid{16, 8};
  EXPECT_EQ(losslessStatusText(std::nullopt, grid).toStdString(),
            "lossless: every cut on the 16 \u00d7 8 grid");
  EXPECT_EQ(losslessStatusText(OffGridCut{true, 40}, grid).toStdString(),
            "not lossless: x = 40 is off the 16 \u00d7 8 grid");
  EXPECT_EQ(offGridMessage(OffGridCut{false, 12}, grid).toStdString(),
            "Lossless JPEG pieces need every cut on the picture's 16 \u00d7 8 block grid, and the "
            "cut at y = 12 is off it.");
}

// Each page's layout as the split checks it: equal pieces by their size,
// lines by their positions, rectangles by every edge (each starts a piece).
TEST(BlockGrid, LayoutsOfTheThreePagesAreChecked) {
  using namespace kt::split;
  const QSize picture(96, 64);
  const BlockGrid grid{16, 16};
  auto rect = [](int x1, int y1, int x2, int y2) {
    TMRect r;
    r.x1 = x1, r.y1 = y1, r.x2 = x2, r.y2 = y2;
    return r;
  };
  const struct {
    const char* name;
    SplitLayout layout;
    std::optional<OffGridCut> off;
  } cases[] = {
      {"equal 32 x 16", EqualLayout{32, 16}, std::nullopt},
      {"equal 48 x 32", EqualLayout{48, 32}, std::nullopt},
      {"equal 24 x 64", EqualLayout{24, 64}, OffGridCut{true, 24}},
      {"lines on the grid", LinesLayout{{"x16", "y48"}}, std::nullopt},
      {"a line off it", LinesLayout{{"y48", "x20"}}, OffGridCut{false, 20}},
      {"rectangle", RectsLayout{{rect(16, 16, 48, 64)}}, std::nullopt},
      {"right edge off", RectsLayout{{rect(16, 16, 50, 32)}}, OffGridCut{true, 50}},
      {"to the picture's edge", RectsLayout{{rect(80, 48, 96, 64)}}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstOffGridCut(c.layout, picture, grid), c.off) << c.name;
  }
  EXPECT_THROW(checkLosslessLayout(LinesLayout{{"y40"}}, picture, grid), kt::Error);
}
