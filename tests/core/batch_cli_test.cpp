// tilvara-split given several pictures: each into its own folder, failures
// reported and skipped, the same files whatever --jobs.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>

#include "split_tool_run.h"

namespace {

using kt::test::runSplitTool;
using kt::test::ToolRun;

// A picture of its own colours for each seed, so that pieces of different
// pictures differ.
QString writePicture(const QString& path, int seed, int width = 64, int height = 48) {
  // The mask wraps each channel into 0 to 255. The top left pixel shows the seed's effect: (50,
  // 30, 1) for seed 1 and (100, 60, 2) for seed 2.
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.setPixel(
          x, y,
          qRgb((x * 4 + seed * 50) & 255, (y * 5 + seed * 30) & 255, ((x ^ y) * 3 + seed) & 255));
    }
  }
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
  // returns void.
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return path;
}

// Every file under the folder by its relative path, with its bytes.
QMap<QString, QByteArray> filesUnder(const QString& folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // Relative keys let the trees of two different output folders compare equal.
    files.insert(QDir(folder).relativeFilePath(path), file.readAll());
  }
  return files;
}

// Counts lines, not occurrences: a line that holds the name twice adds one.
int linesNaming(const QString& text, const QString& name) {
  int count = 0;
  for (const QString& line : text.split(u'\n')) count += line.contains(name) ? 1 : 0;
  return count;
}

// The unreadable picture stands in the middle, so the last one shows that the run goes on after a
// failure.
TEST(SplitSeveral, UnreadablePictureIsReportedAndTheOthersAreWritten) {
  QTemporaryDir dir;
  const QString first = writePicture(dir.filePath(QStringLiteral("first.bmp")), 1);
  const QString broken = dir.filePath(QStringLiteral("broken.bmp"));
  QFile bad(broken);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // Begins with a bitmap's signature, but no valid header follows it.
  bad.write("BM this is no bitmap");
  bad.close();
  const QString last = writePicture(dir.filePath(QStringLiteral("last.png")), 2);
  const QString out = dir.filePath(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkpath(out));

  const ToolRun r = runSplitTool({QStringLiteral("--piece"), QStringLiteral("16x16"),
                                  QStringLiteral("--out"), out, first, broken, last});
  // One failure is enough for exit code 1, although two pictures were written.
  EXPECT_EQ(r.code, 1) << r.err.toStdString();
  EXPECT_EQ(QDir(out).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("first"), QStringLiteral("last")}));
  // 64 x 48 pixels in pieces of 16 x 16 make 4 columns by 3 rows, 12 pieces, and the page is one
  // file more.
  EXPECT_EQ(filesUnder(out + QStringLiteral("/first")).size(), 12 + 1);
  EXPECT_EQ(filesUnder(out + QStringLiteral("/last")).size(), 12 + 1);
  // Exactly one line may name the picture, so the closing summary has to do without its name.
  EXPECT_EQ(linesNaming(r.err, QStringLiteral("broken.bmp")), 1) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("1 of 3 pictures could not be split")));
  // Standard output holds just the folders that were written, one a line and in the order the
  // pictures were given.
  EXPECT_EQ(r.out, QDir::toNativeSeparators(out + QStringLiteral("/first")) + u'\n' +
                       QDir::toNativeSeparators(out + QStringLiteral("/last")) + u'\n');
}

// Pictures split at once write what they write one after another, the GIF
// pieces' run-wide reduction included.
TEST(SplitSeveral, JobsWriteTheSameFilesAsOneAfterAnother) {
  QTemporaryDir dir;
  QStringList pictures;
  for (int i = 0; i < 5; ++i) {
    pictures << writePicture(dir.filePath(QStringLiteral("p%1.png").arg(i)), i);
  }
  for (const char* format : {"jpeg", "gif"}) {
    QMap<QString, QByteArray> byJobs[2];
    for (int jobs : {1, 3}) {
      // Each format and job count gets a folder of its own, so no run finds files of another.
      const QString out = dir.filePath(QStringLiteral("out-%1-%2").arg(format).arg(jobs));
      ASSERT_TRUE(QDir().mkpath(out));
      const ToolRun r =
          runSplitTool(QStringList{QStringLiteral("--piece"), QStringLiteral("16x12"),
                                   QStringLiteral("--format"), QString::fromLatin1(format),
                                   QStringLiteral("--jobs"), QString::number(jobs),
                                   QStringLiteral("--out"), out} +
                       pictures);
      ASSERT_EQ(r.code, 0) << r.err.toStdString();
      // The run with one job fills slot 0 and the run with three fills slot 1.
      byJobs[jobs == 1 ? 0 : 1] = filesUnder(out);
    }
    // Pieces of 16 x 12 make 4 by 4, so each picture gives 16 pieces and a page, 85 files in all.
    // Without this count two empty trees would pass the comparison below.
    EXPECT_EQ(byJobs[0].size(), 5 * (16 + 1)) << format;
    // Compared inside EXPECT_TRUE, so a mismatch prints the format and not the bytes of every
    // file.
    EXPECT_TRUE(byJobs[0] == byJobs[1]) << format;
  }
}

// Cut lines drawn for one picture are not forced onto a smaller one.
TEST(SplitSeveral, CutLinesThatDoNotFitFailThatPictureOnly) {
  QTemporaryDir dir;
  const QString large = writePicture(dir.filePath(QStringLiteral("large.bmp")), 1, 64, 48);
  const QString small = writePicture(dir.filePath(QStringLiteral("small.bmp")), 2, 32, 24);
  QFile lines(dir.filePath(QStringLiteral("cut.tvl")));
  ASSERT_TRUE(lines.open(QIODevice::WriteOnly));
  lines.write("y40\r\nx20\r\n");
  // Closing flushes the lines to disk before the tool reads them.
  lines.close();
  const QString out = dir.filePath(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkpath(out));
  const ToolRun r =
      runSplitTool({QStringLiteral("--layout"), QStringLiteral("lines"), QStringLiteral("--lines"),
                    lines.fileName(), QStringLiteral("--out"), out, large, small});
  EXPECT_EQ(r.code, 1);
  // One line across and one down cut the large picture into 2 by 2 pieces, with the page as the
  // fifth file.
  EXPECT_EQ(filesUnder(out + QStringLiteral("/large")).size(), 4 + 1);
  // At 32 x 24 pixels x20 still fits but y40 does not. One misfit rules out the whole picture, and
  // no folder is left for it.
  EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/small")));
  EXPECT_TRUE(r.err.contains(
      QStringLiteral("small.bmp: the cut line \"y40\" lies outside the picture of 32 x 24 pixels")))
      << r.err.toStdString();
}

}  // namespace
