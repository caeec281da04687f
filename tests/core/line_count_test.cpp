// The lines page's counter against the split: it shows the number of pieces
// that a split of the same store writes.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "raster/picture.h"
#include "split_test_support.h"
#include "workspace/line_cuts.h"
#include "workspace/line_layout.h"

using kt::raster::Picture;

using kt::split::testing::patternPicture;

namespace {

// Each store goes both through the page's layout and through a real split, and both must give the
// same hand-worked count.
TEST(LineCount, CountsThePiecesTheSplitWrites) {
  const struct {
    const char* what;
    QStringList store;
    // Rows times columns: x entries cut the height of 30, y entries the width of 40, and only
    // distinct positions strictly inside count. For "inside", x10 makes 2 rows and y20 with y30
    // makes 3 columns, so 6.
    int pieces;
  } cases[] = {
      {"no line", {}, 1},
      {"inside", {"x10", "y20", "y30"}, 6},
      {"on the edges", {"x0", "y0", "x30", "y40"}, 1},
      {"outside", {"x-5", "y-1", "x31", "y900", "x2147483647"}, 1},
      {"one place twice", {"y20", "y20", "x+10", "x 10"}, 4},
      {"beside the edges", {"x1", "x29", "y1", "y39"}, 9},
      {"outside with inside", {"y-3", "y5", "x44", "x15"}, 4},
  };
  const Picture picture = patternPicture(40, 30);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The layout gets its own copy, as it takes a picture it may draw on; the split below reads
    // the unmarked one.
    Picture marked = picture;
    kt::workspace::LineLayout lines;
    lines.replaceStore(marked, c.store);
    EXPECT_EQ(lines.counterText(), QString::number(c.pieces) + " piece(s)");

    QTemporaryDir start;
    kt::split::SplitRequest request;
    request.picture = picture;
    request.startDir = start.path();
    request.pictureName = "pic";
    request.format = kt::pieces::Format::Bmp;
    request.layout = kt::split::LinesLayout{c.store};
    const kt::split::SplitResult result = kt::split::runSplit(request);
    EXPECT_EQ(result.files.size(), c.pieces);
  }
}

TEST(LineCount, LeavesOutWhatTheSplitRefusesAndCountsOneWithoutPicture) {
  // The three unreadable entries are skipped, leaving x10 and y20: 2 rows by 2 columns.
  EXPECT_EQ(kt::workspace::linePieceCount(40, 30, {"x10", "y1.5", "", "yabc", "y20"}), 4);
  // Unlike the counter, the cuts throw on an unreadable entry.
  EXPECT_THROW(kt::workspace::lineCuts(40, 30, {"x10", "y1.5"}), kt::Error);
  EXPECT_EQ(kt::workspace::linePieceCount(0, 0, {"x10", "y20"}), 1);
}

}  // namespace
