// The limit on the pieces of one split: counted from the layout before
// anything is written, refused above the limit, written at it, and a raised
// limit lets a larger split through.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "raster/picture.h"
#include "rect_fixture.h"
#include "split/split_command.h"
#include "split_test_support.h"

using kt::raster::Picture;

using namespace kt::split;
using kt::pages::PageStyle;
using kt::split::testing::patternPicture;

namespace {

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

SplitRequest request(const Picture& picture, const QString& startDir, SplitLayout layout,
                     Format format, PageStyle page) {
  SplitRequest r;
  r.picture = picture;
  r.startDir = startDir;
  r.pictureName = QStringLiteral("pic");
  r.format = format;
  r.page = page;
  r.layout = std::move(layout);
  return r;
}

std::string tooMany(std::size_t pieces, std::size_t limit) {
  return "The split would write " + std::to_string(pieces) + " pieces, more than the limit of " +
         std::to_string(limit);
}

TEST(PieceLimit, CountedBeforeWritingAndRefusedAboveTheLimit) {
  const Picture picture = patternPicture(12, 8);
  const struct {
    const char* name;
    SplitLayout layout;
    Format format;
    PageStyle page;
    std::size_t pieces;
    qsizetype otherFiles;  // the page, the spacer
    int density = 1;       // each piece a file at every density
  } cases[] = {
      {"equal 1x1", EqualLayout{1, 1}, Format::Jpeg, PageStyle::Classic, 96, 1},
      {"lines, BMP", LinesLayout{{"x4", "y3"}}, Format::Bmp, PageStyle::Classic, 4, 0},
      {"responsive", EqualLayout{2, 2}, Format::Jpeg, PageStyle::Responsive, 24, 1},
      // The image map shows the whole picture as one file.
      {"map", EqualLayout{1, 1}, Format::Jpeg, PageStyle::Map, 1, 1},
      {"rectangles", RectsLayout{{kt::test::rect(2, 2, 8, 6)}}, Format::Gif, PageStyle::Classic, 5,
       2},
      {"rectangles, e-mail", RectsLayout{{kt::test::rect(2, 2, 8, 6)}}, Format::Jpeg,
       PageStyle::Email, 5, 1},
      {"responsive at 2x", EqualLayout{4, 4}, Format::Jpeg, PageStyle::Responsive, 12, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir start;
    SplitRequest r = request(picture, start.path(), c.layout, c.format, c.page);
    r.density = c.density;
    EXPECT_EQ(pieceCount(r), c.pieces);

    r.maxPieces = c.pieces - 1;
    for (const auto& split : {&runSplit, &planSplit}) {
      try {
        split(r);
        ADD_FAILURE() << "not refused";
      } catch (const TooManyPieces& e) {
        EXPECT_EQ(e.what(), tooMany(c.pieces, c.pieces - 1));
        EXPECT_EQ(e.pieces(), c.pieces);
        EXPECT_EQ(e.limit(), c.pieces - 1);
      }
    }
    EXPECT_EQ(entriesOf(start.path()), QStringList());

    r.maxPieces = c.pieces;
    const SplitResult result = runSplit(r);
    EXPECT_EQ(result.files.size(), static_cast<qsizetype>(c.pieces) + c.otherFiles);
    EXPECT_EQ(entriesOf(result.outputFolder).size(), result.files.size());
  }
}

// One-pixel pieces of a 400 x 300 picture are more than the default limit;
// a request that raises it to their count gets them all.
TEST(PieceLimit, DefaultLimitAndARaisedOne) {
  QTemporaryDir start;
  SplitRequest r = request(patternPicture(400, 300), start.path(), EqualLayout{1, 1}, Format::Bmp,
                           PageStyle::Classic);
  EXPECT_EQ(r.maxPieces, kDefaultMaxPieces);
  EXPECT_EQ(kDefaultMaxPieces, 100000U);
  try {
    runSplit(r);
    ADD_FAILURE() << "not refused";
  } catch (const TooManyPieces& e) {
    EXPECT_EQ(e.what(), tooMany(120000, 100000));
  }
  EXPECT_EQ(entriesOf(start.path()), QStringList());
  r.maxPieces = 120000;
  EXPECT_EQ(planSplit(r).files.size(), 120000);
  EXPECT_EQ(manyPiecesQuestion(120000, 100000).toStdString(),
            tooMany(120000, 100000) + ".\nDo you want to write them all?");
}

}  // namespace
