// tilvara-split's equal pieces by count (--grid) and of any size
// (--piece --remainder): the pieces it writes and the options it refuses.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <vector>

#include "split_tool_run.h"

namespace {

using kt::test::runSplitTool;
using kt::test::ToolRun;

// 13 x 9 pixels.
QString picture() { return QStringLiteral(KT_TEST_DATA_DIR "/pictures/f-24.bmp"); }

// The sizes of the pieces name_C_R.ext, row by row.
std::vector<QSize> pieceSizes(const QString& folder, const char* ext, int columns, int rows) {
  std::vector<QSize> sizes;
  // Rows are the outer loop, so the piece of column c and row r, both from 1, lands at index (r -
  // 1) * columns + c - 1; the expected sizes below are in that order.
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      const QString name = QStringLiteral("%1/%2_%3_%4.%5")
                               .arg(folder, QDir(folder).dirName())
                               .arg(c)
                               .arg(r)
                               .arg(QString::fromLatin1(ext));
      // A missing or unreadable file gives a null image of size 0 x 0, which keeps its place in
      // the list instead of shifting the sizes after it.
      sizes.push_back(QImage(name).size());
    }
  }
  return sizes;
}

}  // namespace

TEST(SplitToolGrid, CountsAndRemainders) {
  struct Case {
    QStringList args;
    int columns, rows;
    std::vector<QSize> sizes;
  };
  // By count, cuts fall at the floor of each share: 13 / 3 puts them at 4 and 8, so the widths are
  // 4, 4, 5, and 9 / 2 gives heights 4 and 5. With --remainder the size stays and the last piece
  // takes what is left: 13 is 5 + 5 + 3 and 9 is 4 + 4 + 1.
  const Case cases[] = {
      {{"--grid", "3x2"}, 3, 2, {{4, 4}, {4, 4}, {5, 4}, {4, 5}, {4, 5}, {5, 5}}},
      {{"--piece", "5x4", "--remainder"},
       3,
       3,
       {{5, 4}, {5, 4}, {3, 4}, {5, 4}, {5, 4}, {3, 4}, {5, 1}, {5, 1}, {3, 1}}},
      {{"--grid", "1x1"}, 1, 1, {{13, 9}}},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const ToolRun r =
        runSplitTool(c.args + QStringList{"--format", "bmp", "--out", dir.path(), picture()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString folder = dir.filePath(QStringLiteral("f-24"));
    EXPECT_EQ(pieceSizes(folder, "bmp", c.columns, c.rows), c.sizes)
        << c.args.join(' ').toStdString();
    // The sizes show that the expected files are there; the count catches an extra one. It equals
    // columns * rows because BMP output writes no page.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), c.columns * c.rows);
  }
}

// With lossless JPEG pieces the cuts of 640 / 3 and 480 / 7 go to the
// nearest lines of the picture's 16-pixel block grid.
TEST(SplitToolGrid, LosslessCountOnTheBlockGrid) {
  QTemporaryDir dir;
  const QString sample = QStringLiteral(KT_TEST_DATA_DIR "/../../app/sample/sample.jpg");
  const ToolRun r = runSplitTool({"--grid", "3x7", "--lossless", "--out", dir.path(), sample});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const std::vector<QSize> sizes = pieceSizes(dir.filePath("sample"), "jpg", 3, 7);
  // 640 / 3 cuts at 213 and 426; the nearest multiples of 16 are 208 and 432, which leaves 208,
  // 224 and 208.
  const int widths[] = {208, 224, 208};
  // 480 / 7 cuts at 68, 137, 205, 274, 342 and 411, which go to 64, 144, 208, 272, 336 and 416.
  const int heights[] = {64, 80, 64, 64, 64, 80, 64};
  for (int row = 0; row < 7; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_EQ(sizes[static_cast<std::size_t>(row * 3 + column)],
                QSize(widths[column], heights[row]))
          << column + 1 << "_" << row + 1;
    }
  }
}

TEST(SplitToolGrid, RefusalsNameTheProblem) {
  QTemporaryDir dir;
  struct Case {
    QStringList args;
    const char* message;
  };
  // The last three cases are well formed and fail only against the 13 x 9 picture: one column too
  // many, one row too many, and a width of 5 that leaves 3 pixels over without --remainder.
  const std::vector<Case> cases = {
      {{"--grid", "3"}, "--grid: '3' is not COLUMNSxROWS"},
      {{"--grid", "3x2x1"}, "--grid: '3x2x1' is not COLUMNSxROWS"},
      {{"--grid", "ax2"}, "--grid: 'a' is not a whole number"},
      {{"--grid", "0x2"}, "--grid: '0x2' needs at least 1 column and 1 row"},
      {{"--grid", "2x2", "--piece", "3x3"}, "--grid and --piece cannot be used together"},
      {{"--remainder"}, "--remainder needs --piece WxH"},
      {{"--grid", "2x2", "--layout", "rects", "--rects", "x.tvr"},
       "--grid is for equal pieces; it cannot be used with --layout rects"},
      {{"--grid", "14x1"},
       "14 columns do not fit the picture width 13: each piece needs at least 1 pixel"},
      {{"--grid", "1x10"},
       "10 rows do not fit the picture height 9: each piece needs at least 1 pixel"},
      {{"--piece", "5x4"}, "The piece width 5 does not divide the picture width 13"},
  };
  for (const Case& c : cases) {
    const ToolRun r = runSplitTool(c.args + QStringList{"--out", dir.path(), picture()});
    EXPECT_EQ(r.code, 1) << c.message;
    EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << r.err.toStdString();
  }
  // One folder serves all the cases, so this single check shows that no refused run wrote anything
  // there.
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(SplitToolGrid, HelpNamesTheOptions) {
  const ToolRun r = runSplitTool({QStringLiteral("--help")});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.out.contains(QStringLiteral("--grid CxR")));
  EXPECT_TRUE(r.out.contains(QStringLiteral("--remainder")));
}
