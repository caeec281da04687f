// Several pictures split the same way: names that would share a folder,
// layouts that do not fit, progress and cancel.
#include "split/batch_split.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/error.h"
#include "rect_fixture.h"
#include "split_test_support.h"
#include "test_files.h"
#include "tests/core/picture_images.h"

namespace kt::split {
namespace {

using kt::split::testing::patternPicture;

QString savePicture(const QString& path, int width, int height) {
  EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  EXPECT_TRUE(kt::test::toImage(patternPicture(width, height)).save(path)) << path.toStdString();
  return path;
}

BatchRequest equalPieces(const QString& out, int piece) {
  EXPECT_TRUE(QDir().mkpath(out));
  BatchRequest batch;
  batch.pattern.startDir = out;
  batch.pattern.format = Format::Bmp;
  batch.layoutFor = [piece](QSize) { return EqualLayout{piece, piece}; };
  return batch;
}

TEST(BatchSplit, LayoutMisfitNamesTheLineOrRectangleOutside) {
  using kt::test::rect;
  const QSize picture(40, 30);
  const struct {
    SplitLayout layout;
    const char* misfit;
  } cases[] = {
      {EqualLayout{7, 7}, ""},
      {LinesLayout{{"y40", "x30", "y0"}}, ""},  // on the edges
      {LinesLayout{{"y10", "x31"}},
       "the cut line \"x31\" lies outside the picture of 40 x 30 pixels"},
      {LinesLayout{{"y-1"}}, "the cut line \"y-1\" lies outside the picture of 40 x 30 pixels"},
      {LinesLayout{{"yz"}}, ""},  // unreadable: the split names it
      {RectsLayout{{rect(0, 0, 40, 30), rect(30, 20, 5, 5)}}, ""},
      {RectsLayout{{rect(0, 0, 10, 10), rect(35, 5, 41, 9)}},
       "rectangle 2 (35, 5 to 41, 9) lies outside the picture of 40 x 30 pixels"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layoutMisfit(c.layout, picture).toStdString(), c.misfit);
  }
}

// A second picture of the same name would write into the first one's
// folder: it fails, and the first one's files are its own.
TEST(BatchSplit, SecondPictureOfOneNameFailsAndTheFirstStays) {
  QTemporaryDir dir;
  BatchRequest batch = equalPieces(dir.filePath(QStringLiteral("out")), 8);
  batch.pictures = {savePicture(dir.filePath(QStringLiteral("a/pic.png")), 16, 8),
                    savePicture(dir.filePath(QStringLiteral("other.png")), 8, 8),
                    savePicture(dir.filePath(QStringLiteral("b/pic.png")), 24, 24)};
  batch.jobs = 2;
  const BatchResult result = runBatch(batch);
  ASSERT_EQ(result.pictures.size(), 3u);
  EXPECT_TRUE(result.pictures[0].written);
  EXPECT_TRUE(result.pictures[1].written);
  EXPECT_FALSE(result.pictures[2].written);
  EXPECT_EQ(result.pictures[2].message,
            QDir::toNativeSeparators(batch.pictures[2]) +
                QStringLiteral(": not split, since its output folder \"pic\" is that of ") +
                QDir::toNativeSeparators(batch.pictures[0]) + QStringLiteral(" in the same batch"));
  EXPECT_EQ(result.written(), 2u);
  EXPECT_EQ(result.failed(), 1u);
  EXPECT_EQ(QDir(batch.pattern.startDir + QStringLiteral("/pic")).entryList(QDir::Files),
            (QStringList{QStringLiteral("pic_1_1.bmp"), QStringLiteral("pic_2_1.bmp")}));
}

// The earlier files of each picture's folder, found before the batch: the
// stale pieces of a picture written go, those of a picture that fails (one
// of another size than the sample) stay, and a repeated name's folder is
// not counted twice.
TEST(BatchSplit, StalePiecesGoOnlyForPicturesWritten) {
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("out"));
  BatchRequest batch = equalPieces(out, 8);
  batch.layoutFor = [](QSize size) -> SplitLayout {
    if (size != QSize(16, 8)) throw kt::Error("not of the loaded size");
    return EqualLayout{8, 8};
  };
  batch.pictures = {savePicture(dir.filePath(QStringLiteral("a.png")), 16, 8),
                    savePicture(dir.filePath(QStringLiteral("b.png")), 24, 8),
                    savePicture(dir.filePath(QStringLiteral("c.png")), 16, 8),
                    savePicture(dir.filePath(QStringLiteral("x/a.png")), 16, 8)};
  for (const char* name : {"a", "b"}) {
    const QString folder = out + QLatin1Char('/') + QLatin1String(name);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* piece : {"_1_1.bmp", "_3_1.bmp", "_1_2.bmp"}) {
      kt::test::writeBytes(folder + QLatin1Char('/') + QLatin1String(name) + QLatin1String(piece),
                           "earlier");
    }
  }
  batch.earlier = findEarlierSplits(batch, patternPicture(16, 8));
  ASSERT_EQ(batch.earlier.size(), 4u);
  EXPECT_EQ(batch.earlier[0].replaced.size(), 1);
  EXPECT_EQ(batch.earlier[0].stale.size(), 2);
  EXPECT_EQ(batch.earlier[1].stale.size(), 2);  // taken as one of the sample's size
  EXPECT_FALSE(batch.earlier[2].found());       // nothing there
  EXPECT_FALSE(batch.earlier[3].found());       // a's folder is the first a's
  EXPECT_TRUE(batch.earlier[3].folder.isEmpty());

  const BatchResult result = runBatch(batch);
  EXPECT_EQ(result.written(), 2u);
  EXPECT_FALSE(result.hasWarnings());
  EXPECT_EQ(QDir(out + QStringLiteral("/a")).entryList(QDir::Files, QDir::Name),
            (QStringList{QStringLiteral("a_1_1.bmp"), QStringLiteral("a_2_1.bmp")}));
  EXPECT_EQ(QDir(out + QStringLiteral("/b")).entryList(QDir::Files, QDir::Name),
            (QStringList{QStringLiteral("b_1_1.bmp"), QStringLiteral("b_1_2.bmp"),
                         QStringLiteral("b_3_1.bmp")}));
}

// Progress counts pictures and pieces to the end; a cancel begins no
// further picture.
TEST(BatchSplit, ProgressAndCancel) {
  QTemporaryDir dir;
  QStringList pictures;
  for (int i = 0; i < 4; ++i) {
    pictures << savePicture(dir.filePath(QStringLiteral("p%1.bmp").arg(i)), 300, 200);
  }
  {
    BatchRequest batch = equalPieces(dir.filePath(QStringLiteral("all")), 100);
    batch.pictures = pictures;
    batch.jobs = 2;
    BatchProgress last;
    batch.progress = [&last](const BatchProgress& p) {
      EXPECT_GE(p.picturesDone, last.picturesDone);
      last = p;
      return true;
    };
    const BatchResult result = runBatch(batch);
    EXPECT_EQ(result.written(), 4u);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(last.picturesDone, 4u);
    EXPECT_EQ(last.pictures, 4u);
    EXPECT_EQ(last.piecesSaved, 24u);
    EXPECT_EQ(last.pieces, 24u);
  }
  {
    // Pieces of one pixel make the first picture take far longer than the
    // first progress report.
    BatchRequest batch = equalPieces(dir.filePath(QStringLiteral("cancelled")), 1);
    batch.pictures = pictures;
    batch.progress = [](const BatchProgress&) { return false; };
    const BatchResult result = runBatch(batch);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.written(), 0u);
    EXPECT_TRUE(result.pictures[0].begun);
    EXPECT_TRUE(result.pictures[0].message.contains(QStringLiteral("The split was cancelled.")));
    EXPECT_FALSE(result.pictures[3].begun);
  }
}

}  // namespace
}  // namespace kt::split
