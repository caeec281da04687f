// A split keeps free space on the file system it writes to: on a small
// real disk (a tmpfs of 4 MiB, of which a split keeps an eighth free,
// 512 KiB) a split whose coded pieces would take more stops, takes back
// every file and folder it wrote and puts back the files of an earlier
// split it replaced, naming the folder and the figures; one that fits
// writes the files it writes on any disk. In the core, through
// tilvara-split in every piece format, and for a batch of pictures.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "layout_test_support.h"
#include "picture_images.h"
#include "platform/error.h"
#include "raster/free_space.h"
#include "small_disk.h"
#include "split/batch_split.h"
#include "split/split_command.h"
#include "split_test_support.h"
#include "split_tool_run.h"
#include "test_files.h"

namespace kt::split {
namespace {

using kt::split::testing::failureOf;
using kt::test::KeptFree;
using kt::test::SmallDisk;

constexpr const char* kDiskSize = "4m";

// Noise, which no coding makes small: JPEG pieces of quality 95 take about
// 2.5 bytes a pixel.
SplitRequest noiseSplit(const QString& startDir, int width, int height, int threads) {
  SplitRequest r;
  r.picture = kt::test::noisePicture(width, height);
  r.startDir = startDir;
  r.pictureName = QStringLiteral("pic");
  r.format = Format::Jpeg;
  r.quality = 95;
  r.layout = EqualLayout{width / 4, height / 4};
  r.threads = threads;
  return r;
}

// Every entry under `folder`, hidden ones too, with the size and digest
// of each file ("folder" for a folder).
std::map<QString, QString> contentsOf(const QString& folder) {
  std::map<QString, QString> contents;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const bool isFolder = it.fileInfo().isDir();
    const QByteArray bytes = isFolder ? QByteArray() : kt::test::bytesOf(path);
    contents[QDir(folder).relativeFilePath(path)] =
        isFolder ? QStringLiteral("folder")
                 : QStringLiteral("%1 bytes, %2")
                       .arg(bytes.size())
                       .arg(QString::fromLatin1(
                           QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
  }
  return contents;
}

// A file of an earlier day beside the output folder, and an earlier
// split's folder: a piece and the page that the split replaces, and a
// piece of a name it does not write.
void writeEarlierFiles(const QString& start) {
  ASSERT_TRUE(QDir(start).mkpath(QStringLiteral("pic")));
  kt::test::writeBytes(start + QStringLiteral("/notes.txt"), "notes");
  kt::test::writeBytes(start + QStringLiteral("/pic/pic_1_1.jpg"), "earlier piece");
  kt::test::writeBytes(start + QStringLiteral("/pic/pic.htm"), "earlier page");
  kt::test::writeBytes(start + QStringLiteral("/pic/pic_9_9.jpg"), "stale piece");
}

// "Not enough free space in "FOLDER": the split needs more than the ...
// left with KEPT kept free (nothing of this split is kept)".
QRegularExpression refusal(const QString& folder, const QString& kept) {
  return QRegularExpression(
      QStringLiteral(
          "^Not enough free space in \"%1\": the split needs more than the "
          "[0-9.]+ (bytes|KiB|MiB) left with %2 kept free \\(nothing of this split is kept\\)$")
          .arg(QRegularExpression::escape(QDir::toNativeSeparators(folder)),
               QRegularExpression::escape(kept)));
}

// About 4.7 MB of JPEG pieces onto 3.5 MiB above the kept space: the
// split stops once some pieces are committed (the earlier piece of the
// first one's name replaced), and leaves the disk as it found it.
TEST(SplitFreeSpace, SplitBeyondTheKeptSpaceLeavesTheDiskAsItWas) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    const SmallDisk disk(kDiskSize);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    writeEarlierFiles(disk.path());
    const std::map<QString, QString> before = contentsOf(disk.path());
    const int64_t freeBefore = kt::raster::freeBytes(disk.path());

    const std::string message = failureOf(noiseSplit(disk.path(), 2400, 1600, threads));
    EXPECT_TRUE(refusal(disk.path(), QStringLiteral("512 KiB"))
                    .match(QString::fromStdString(message))
                    .hasMatch())
        << message;
    EXPECT_EQ(contentsOf(disk.path()), before);
    EXPECT_EQ(kt::raster::freeBytes(disk.path()), freeBefore);
  }
}

// A split that fits writes the bytes it writes on an ordinary disk, and
// the pieces it replaces are gone, with nothing kept of them.
TEST(SplitFreeSpace, SplitThatFitsWritesTheSameFiles) {
  const SmallDisk disk(kDiskSize);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  QTemporaryDir ordinary;
  const SplitResult reference = runSplit(noiseSplit(ordinary.path(), 640, 480, 4));
  writeEarlierFiles(disk.path());
  const SplitResult result = runSplit(noiseSplit(disk.path(), 640, 480, 4));

  std::map<QString, QString> expected = contentsOf(reference.outputFolder);
  expected[QStringLiteral("pic_9_9.jpg")] =
      contentsOf(disk.path())[QStringLiteral("pic/pic_9_9.jpg")];
  EXPECT_EQ(contentsOf(result.outputFolder), expected);
  EXPECT_EQ(result.files.size(), reference.files.size());
}

// The seam sets the kept space: 3 MiB of the 4 refuses a split of about
// 1.3 MB that the rule's 512 KiB lets through, and a folder with no room
// left at all is refused before the output folder is made.
TEST(SplitFreeSpace, KeptSpaceAsSet) {
  const SmallDisk disk(kDiskSize);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  {
    const KeptFree kept(int64_t{3} << 20);
    const std::string message = failureOf(noiseSplit(disk.path(), 1200, 900, 2));
    EXPECT_TRUE(refusal(disk.path(), QStringLiteral("3 MiB"))
                    .match(QString::fromStdString(message))
                    .hasMatch())
        << message;
    EXPECT_TRUE(contentsOf(disk.path()).empty());
  }
  {
    const KeptFree kept(int64_t{8} << 20);
    const std::string message = failureOf(noiseSplit(disk.path(), 16, 16, 1));
    EXPECT_TRUE(refusal(disk.path(), QStringLiteral("8 MiB"))
                    .match(QString::fromStdString(message))
                    .hasMatch())
        << message;
    EXPECT_TRUE(contentsOf(disk.path()).empty());
  }
  EXPECT_EQ(failureOf(noiseSplit(disk.path(), 1200, 900, 2)), "no error");

  EXPECT_EQ(kt::raster::keptFreeBytes(int64_t{4} << 20), int64_t{512} << 10);
  EXPECT_EQ(kt::raster::keptFreeBytes(int64_t{256} << 20), int64_t{32} << 20);
  EXPECT_EQ(kt::raster::keptFreeBytes(int64_t{1} << 30), kt::raster::kKeptFree);
  EXPECT_EQ(kt::raster::keptFreeBytes(int64_t{2} << 40), kt::raster::kKeptFree);
}

// tilvara-split --out onto a nearly full disk (48 KiB above the kept
// space), in every piece format: refused with exit status 1 and the
// message, the folder as it was.
TEST(SplitFreeSpace, ToolOntoANearlyFullDiskInEveryFormat) {
  QTemporaryDir pictures;
  const QString picture = pictures.filePath(QStringLiteral("noise.bmp"));
  ASSERT_TRUE(kt::test::toImage(kt::test::noisePicture(480, 360)).save(picture));
  for (const char* format : {"jpeg", "png", "webp", "gif", "avif"}) {
    SCOPED_TRACE(format);
    const SmallDisk disk(kDiskSize);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    const QString out = disk.path() + QStringLiteral("/out");
    writeEarlierFiles(out);
    const int64_t filler = kt::raster::freeBytes(disk.path()) - ((512 + 48) << 10);
    kt::test::writeBytes(disk.path() + QStringLiteral("/filler"), QByteArray(filler, 'f'));
    const std::map<QString, QString> before = contentsOf(disk.path());

    const kt::test::ToolRun run = kt::test::runSplitTool(
        {QStringLiteral("--out"), out, QStringLiteral("--format"), QString::fromLatin1(format),
         QStringLiteral("--grid"), QStringLiteral("4x4"), picture});
    EXPECT_EQ(run.code, 1);
    const QString message = run.err.trimmed().remove(QRegularExpression("^tilvara-split: "));
    EXPECT_TRUE(refusal(out, QStringLiteral("512 KiB")).match(message).hasMatch())
        << run.err.toStdString();
    EXPECT_EQ(contentsOf(disk.path()), before);
  }
}

// A batch: the first picture fits and is written, the second does not and
// fails with the message, taking back only its own files.
TEST(SplitFreeSpace, BatchKeepsThePicturesWrittenBefore) {
  const SmallDisk disk(kDiskSize);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  QTemporaryDir pictures;
  const QString small = pictures.filePath(QStringLiteral("small.bmp"));
  const QString large = pictures.filePath(QStringLiteral("large.bmp"));
  ASSERT_TRUE(kt::test::toImage(kt::test::noisePicture(640, 480)).save(small));
  ASSERT_TRUE(kt::test::toImage(kt::test::noisePicture(2400, 1600)).save(large));
  BatchRequest batch;
  batch.pictures = {small, large};
  batch.pattern.startDir = disk.path();
  batch.pattern.format = Format::Jpeg;
  batch.pattern.quality = 95;
  batch.layoutFor = [](QSize) { return EqualLayout{0, 0, kt::workspace::EqualMode::Count, 4, 4}; };
  const BatchResult result = runBatch(batch);
  ASSERT_EQ(result.pictures.size(), 2u);
  EXPECT_TRUE(result.pictures[0].written);
  EXPECT_FALSE(result.pictures[1].written);
  EXPECT_TRUE(result.pictures[1].message.contains(QStringLiteral("Not enough free space")))
      << result.pictures[1].message.toStdString();
  EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("small")});
  for (const QString& file : result.pictures[0].files) EXPECT_TRUE(QFileInfo::exists(file));
}

}  // namespace
}  // namespace kt::split
