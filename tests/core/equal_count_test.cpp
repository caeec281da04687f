// Equal pieces by count and of any size with a remainder: where the cuts
// fall, the counter, and splits whose pieces rebuild the picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "pages/grid_page.h"
#include "split/lossless_layout.h"
#include "split/split_command.h"
#include "split_test_support.h"
#include "tests/core/picture_images.h"
#include "workspace/equal_cuts.h"
#include "workspace/equal_pieces.h"
#include "workspace/grid_layout.h"

using kt::test::toImage;
using kt::test::toPicture;

using kt::pages::gridCellLine;
using kt::workspace::Grid;

using namespace kt::split;
using namespace kt::split::testing;
using kt::workspace::EqualChoice;
using kt::workspace::EqualMode;
using Cuts = std::vector<int>;

namespace {

std::string errorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const kt::Error& e) {
    return e.what();
  }
  return "no error";
}

EqualLayout byCount(int columns, int rows) {
  return EqualLayout{0, 0, EqualMode::Count, columns, rows};
}

EqualLayout withRemainder(int width, int height) {
  return EqualLayout{width, height, EqualMode::Remainder};
}

}  // namespace

TEST(EqualCuts, CountsCutAtTheFloorOfTheirShare) {
  struct Case {
    int length, count;
    Cuts cuts;
  };
  const Case cases[] = {
      {97, 3, {0, 32, 64, 97}},  {61, 2, {0, 30, 61}},
      {97, 1, {0, 97}},          {5, 5, {0, 1, 2, 3, 4, 5}},  // as many as pixels: one pixel each
      {10, 4, {0, 2, 5, 7, 10}}, {1, 1, {0, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kt::workspace::countCuts(c.length, c.count, "columns", "width"), c.cuts)
        << c.length << " / " << c.count;
  }
  // No overflow where i * length passes the largest int.
  const Cuts wide = kt::workspace::countCuts(2000000000, 7, "columns", "width");
  EXPECT_EQ(wide[6], 1714285714);
}

TEST(EqualCuts, CountsRoundedToTheBlockGridKeepEveryPiece) {
  struct Case {
    int length, count, step;
    Cuts cuts;
  };
  const Case cases[] = {
      {97, 3, 16, {0, 32, 64, 97}},        // already on the grid
      {100, 3, 8, {0, 32, 64, 100}},       // 33 and 66 to the nearest lines
      {60, 5, 8, {0, 8, 24, 32, 48, 60}},  // 12 and 36 lie midway: the lower line
      {20, 4, 8, {0, 8, 16, 17, 20}},      // too few lines: the last inner cut stays off
      {3, 3, 8, {0, 1, 2, 3}},             // no inner line at all
      {97, 1, 16, {0, 97}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kt::workspace::countCuts(c.length, c.count, "columns", "width", c.step), c.cuts)
        << c.length << " / " << c.count << " on " << c.step;
  }
}

TEST(EqualCuts, RemainderAndRefusals) {
  EXPECT_EQ(kt::workspace::remainderCuts(97, 40, "width"), (Cuts{0, 40, 80, 97}));
  EXPECT_EQ(kt::workspace::remainderCuts(97, 97, "width"), (Cuts{0, 97}));
  EXPECT_EQ(kt::workspace::remainderCuts(97, 200, "width"), (Cuts{0, 97}));
  EXPECT_EQ(kt::workspace::remainderCuts(61, 20, "height"), (Cuts{0, 20, 40, 60, 61}));

  EXPECT_EQ(errorText([] { kt::workspace::countCuts(97, 98, "columns", "width"); }),
            "98 columns do not fit the picture width 97: each piece needs at least 1 pixel");
  EXPECT_EQ(errorText([] { kt::workspace::countCuts(61, 0, "rows", "height"); }),
            "The number of rows must be at least 1");
  EXPECT_EQ(errorText([] { kt::workspace::remainderCuts(61, 0, "height"); }),
            "No piece height is selected");
}

TEST(EqualCuts, CounterInEveryMode) {
  const QSize picture(97, 61);
  struct Case {
    EqualChoice choice;
    int64_t count;
  };
  const Case cases[] = {
      {{EqualMode::Divisors, 97, 61}, 1},      {{EqualMode::Divisors, 0, 61}, 0},
      {{EqualMode::Remainder, 40, 20}, 3 * 4}, {{EqualMode::Remainder, 1, 1}, 97 * 61},
      {{EqualMode::Count, 0, 0, 3, 2}, 6},     {{EqualMode::Count, 0, 0, 97, 61}, 97 * 61},
      {{EqualMode::Count, 0, 0, 98, 2}, 0},    {{EqualMode::Count, 0, 0, 3, 62}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kt::workspace::equalPieceCount(picture, c.choice), c.count)
        << c.choice.columns << "x" << c.choice.rows;
  }

  // The page's model: the lists keep their selection while counting.
  kt::workspace::EqualPieces page;
  page.fill(97, 61);
  page.setByCount(true);
  page.setCounts(3, 2);
  EXPECT_EQ(page.counterText(), "6 piece(s)");
  EXPECT_TRUE(page.countProblem().isEmpty());
  page.setCounts(3, 62);
  EXPECT_EQ(page.counterText(), "0 piece(s)");
  EXPECT_EQ(page.countProblem(),
            "62 rows do not fit the picture height 61: each piece needs at least 1 pixel");
  page.setByCount(false);
  EXPECT_EQ(page.counterText(), "1 piece(s)");
  EXPECT_TRUE(page.countProblem().isEmpty());
}

// Prime-sized pictures in every mode: the BMP pieces, put side by side as
// their names say, rebuild the picture exactly.
TEST(EqualCuts, BmpPiecesRebuildThePicture) {
  const QImage picture = toImage(patternPicture(97, 61));
  struct Case {
    const char* what;
    EqualLayout layout;
    Cuts widths;
    Cuts heights;
  };
  const Cuts ones97(97, 1);
  const Cuts ones61(61, 1);
  const Case cases[] = {
      {"3 x 2", byCount(3, 2), {32, 32, 33}, {30, 31}},
      {"1 x 1", byCount(1, 1), {97}, {61}},
      {"count as the size", byCount(97, 61), ones97, ones61},
      {"remainder 40 x 25", withRemainder(40, 25), {40, 40, 17}, {25, 25, 11}},
      {"remainder larger than the picture", withRemainder(500, 61), {97}, {61}},
      {"the size lists' whole picture", EqualLayout{97, 61}, {97}, {61}},
  };
  for (const Case& c : cases) {
    QTemporaryDir start;
    SplitRequest r;
    r.picture = toPicture(picture);
    r.startDir = start.path();
    r.pictureName = "pic";
    r.format = Format::Bmp;
    r.layout = c.layout;
    const SplitResult result = runSplit(r);
    EXPECT_EQ(result.files.size(), static_cast<qsizetype>(c.widths.size() * c.heights.size()))
        << c.what;
    QImage rebuilt(97, 61, QImage::Format_RGB32);
    rebuilt.fill(Qt::black);
    QPainter painter(&rebuilt);
    int top = 0;
    for (std::size_t row = 0; row < c.heights.size(); ++row) {
      int left = 0;
      for (std::size_t column = 0; column < c.widths.size(); ++column) {
        const QString name = QStringLiteral("pic/pic_%1_%2.bmp").arg(column + 1).arg(row + 1);
        const QImage piece(start.filePath(name));
        ASSERT_EQ(piece.size(), QSize(c.widths[column], c.heights[row]))
            << c.what << ": " << name.toStdString();
        painter.drawImage(left, top, piece);
        left += c.widths[column];
      }
      top += c.heights[row];
    }
    painter.end();
    EXPECT_EQ(rgbBytes(rebuilt), rgbBytes(picture)) << c.what;
  }
}

// The page lists each piece with its own size, in today's cell format.
TEST(EqualCuts, PageCellsCarryEachPiecesSize) {
  QTemporaryDir start;
  SplitRequest r;
  r.picture = patternPicture(97, 61);
  r.startDir = start.path();
  r.pictureName = "pic";
  r.format = Format::Jpeg;
  r.layout = byCount(3, 2);
  const SplitResult result = runSplit(r);
  const auto has = [&](const QByteArray& line) {
    return std::find(result.pageLines.begin(), result.pageLines.end(), line) !=
           result.pageLines.end();
  };
  EXPECT_TRUE(has(gridCellLine("pic_1_1", ".jpg", 32, 30)));
  EXPECT_TRUE(has(gridCellLine("pic_3_1", ".jpg", 33, 30)));
  EXPECT_TRUE(has(gridCellLine("pic_3_2", ".jpg", 33, 31)));
}

// Counts that do not fit are refused before anything is written.
TEST(EqualCuts, CountLargerThanThePictureWritesNothing) {
  const struct {
    EqualLayout layout;
    const char* message;
  } cases[] = {
      {byCount(98, 1),
       "98 columns do not fit the picture width 97: each piece needs at least 1 pixel"},
      {byCount(1, 62),
       "62 rows do not fit the picture height 61: each piece needs at least 1 pixel"},
      {withRemainder(0, 5), "No piece width is selected"},
  };
  for (const auto& c : cases) {
    QTemporaryDir start;
    SplitRequest r;
    r.picture = patternPicture(97, 61);
    r.startDir = start.path();
    r.pictureName = "pic";
    r.layout = c.layout;
    EXPECT_EQ(errorOf(r), c.message);
    EXPECT_TRUE(QDir(start.path()).isEmpty()) << c.message;
  }
}

// Lossless JPEG pieces: a count's cuts go to the block grid, so the layout
// qualifies where the exact shares would not.
TEST(EqualCuts, CountQualifiesForLosslessPiecesOnTheGrid) {
  const kt::jpeg::BlockGrid grid{16, 8};
  EXPECT_EQ(firstOffGridCut(byCount(3, 2), QSize(100, 61), grid), std::nullopt);
  const Grid rounded = equalGrid(QSize(100, 61), equalChoice(byCount(3, 2)), grid);
  EXPECT_EQ(rounded.xs, (Cuts{0, 32, 64, 100}));
  EXPECT_EQ(rounded.ys, (Cuts{0, 32, 61}));
  // Without the grid the same count cuts at 33 and 66.
  EXPECT_EQ(equalGrid(QSize(100, 61), equalChoice(byCount(3, 2))).xs, (Cuts{0, 33, 66, 100}));
  // A remainder keeps its size: 40 is off a 16-pixel grid.
  EXPECT_EQ(firstOffGridCut(withRemainder(40, 61), QSize(100, 61), grid),
            (kt::jpeg::OffGridCut{true, 40}));
}
