// A split of a picture streamed while it is read: the files of the whole
// picture, byte for byte, while only the rows that pieces still need are
// held; a reading that fails, or a cancel, leaves nothing.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "picture/picture_loader.h"
#include "picture/picture_reading.h"
#include "platform/error.h"
#include "raster/streamed_rows.h"
#include "split/split_command.h"
#include "split_test_support.h"
#include "streamed_reading.h"

using kt::raster::StreamedRows;
using kt::test::Reading;
using namespace kt::split;
using namespace kt::split::testing;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 2048;
// The reading runs ahead by its fewest chunks.
constexpr int kAhead = StreamedRows::kAheadChunks * StreamedRows::kChunkRows;
// Rows a reader holds past what it has coded (it lets go a chunk at a
// time), and the chunk being filled.
constexpr int kSlack = 2 * StreamedRows::kChunkRows;

SplitRequest request(const QString& startDir, const SplitLayout& layout, Format format,
                     int threads) {
  SplitRequest r;
  r.startDir = startDir;
  r.pictureName = QStringLiteral("pic");
  r.format = format;
  r.quality = 75;
  r.layout = layout;
  r.threads = threads;
  return r;
}

const SplitLayout kEqual = EqualLayout{32, 256};  // 2 columns, bands of 256 rows
const SplitLayout kLines = LinesLayout{{"y20", "x300", "x301", "x900", "x1500"}};
const SplitLayout kRects =
    RectsLayout{{linkedRect(0, 0, 40, 200), linkedRect(10, 150, 63, 700),
                 linkedRect(5, 1000, 60, 1100), linkedRect(0, 1900, 63, 2047)}};

}  // namespace

// Each case: the layout, the format, the threads, and the most rows the
// reading may hold: pieces that are coded from the top (JPEG, PNG) let
// their rows go as they go; pieces coded whole (GIF) hold their band, and
// so does a second piece of a band that one thread has not begun.
TEST(StreamedSplit, SameFilesAsTheWholePictureWhileHoldingFewRows) {
  const QImage source = patternPicture(kWidth, kHeight);
  const struct {
    const char* name;
    const SplitLayout& layout;
    Format format;
    int threads;
    int mostRows;
  } cases[] = {
      {"equal jpeg", kEqual, Format::Jpeg, 4, kAhead + kSlack},
      {"equal png", kEqual, Format{"png"}, 4, kAhead + kSlack},
      {"equal jpeg, one thread", kEqual, Format::Jpeg, 1, 256 + kAhead + kSlack},
      {"equal gif", kEqual, Format::Gif, 4, 256 + kAhead + kSlack},
      {"lines jpeg", kLines, Format::Jpeg, 4, kAhead + kSlack},
      {"lines bmp", kLines, Format::Bmp, 3, 600 + kAhead + kSlack},
      {"rects jpeg", kRects, Format::Jpeg, 4, kAhead + 50 + kSlack},
      {"rects webp", kRects, Format{"webp"}, 2, 551 + kAhead + kSlack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir whole;
    QTemporaryDir streamed;
    SplitRequest a = request(whole.path(), c.layout, c.format, c.threads);
    a.picture = source;
    const SplitResult expected = runSplit(a);

    StreamedRows rows(kWidth, kHeight, false, 0);
    const Reading reading(source, rows);
    SplitRequest b = request(streamed.path(), c.layout, c.format, c.threads);
    b.rows = &rows;
    b.arrival = &rows;
    const SplitResult got = runSplit(b);

    ASSERT_EQ(got.files.size(), expected.files.size());
    for (int i = 0; i < expected.files.size(); ++i) {
      EXPECT_EQ(QFileInfo(got.files[i]).fileName(), QFileInfo(expected.files[i]).fileName());
      EXPECT_EQ(readFile(got.files[i]), readFile(expected.files[i]))
          << expected.files[i].toStdString();
    }
    EXPECT_LE(rows.mostRowsHeld(), c.mostRows);
    EXPECT_LT(rows.mostRowsHeld(), kHeight / 2);
  }
}

// The pieces are held until the last row is read: a reading that fails
// leaves no piece and no page, nor the output folder the split made; so
// does a cancel while the picture is read.
TEST(StreamedSplit, FailedReadingOrCancelWritesNothing) {
  const QImage source = patternPicture(kWidth, kHeight);
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    for (const SplitLayout* layout : {&kEqual, &kRects}) {
      QTemporaryDir start;
      StreamedRows rows(kWidth, kHeight, false, 0);
      const Reading reading(source, rows, 1500);
      SplitRequest r = request(start.path(), *layout, Format::Jpeg, threads);
      r.rows = &rows;
      r.arrival = &rows;
      EXPECT_EQ(errorOf(r), "the file ends too soon");
      EXPECT_TRUE(QDir(start.path()).isEmpty());
    }

    // The reading goes on only once the user has cancelled.
    QTemporaryDir start;
    StreamedRows rows(kWidth, kHeight, false, 0);
    Reading::Pause pause;
    pause.row = 1000;
    const Reading reading(source, rows, -1, &pause);
    SplitRequest r = request(start.path(), kEqual, Format::Jpeg, threads);
    r.rows = &rows;
    r.arrival = &rows;
    r.progress = [&pause](std::size_t, std::size_t) {
      pause.goOn = true;
      return false;
    };
    EXPECT_THROW(runSplit(r), SplitCancelled);
    EXPECT_EQ(QDir(start.filePath("pic")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList());
  }
}

// A JPEG file that its EXIF orientation turns is spilled to a temporary
// file while it is read and handed on upright: the pieces are those of the
// picture loaded whole and turned, for every orientation, on a picture of
// sides that are no whole number of the spill's tiles.
TEST(StreamedSplit, TurnedPictureGivesTheSameFiles) {
  const QString python = QStringLiteral("/usr/bin/python3");
  if (!toolExists(python)) GTEST_SKIP() << "python3 with Pillow is needed";
  const char* const makeJpeg = R"(
import sys
from PIL import Image
out, orientation = sys.argv[1], int(sys.argv[2])
picture = Image.new("RGB", (150, 97))
pixels = picture.load()
for y in range(97):
    for x in range(150):
        pixels[x, y] = ((x * 7 + y * 3) & 255, (x * 5 ^ y * 9) & 255, (x + y * 13 + 40) & 255)
exif = Image.Exif()
exif[0x0112] = orientation
picture.save(out, "JPEG", quality=90, exif=exif.tobytes())
)";
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("turned.jpg"));
    int code = -1;
    runTool(python, {"-c", makeJpeg, file, QString::number(orientation)}, code);
    ASSERT_EQ(code, 0);
    const SplitLayout layout = EqualLayout{20, 30, kt::workspace::EqualMode::Remainder};
    ASSERT_TRUE(QDir(dir.path()).mkdir("whole") && QDir(dir.path()).mkdir("streamed"));

    SplitRequest a = request(dir.filePath("whole"), layout, Format::Jpeg, 4);
    a.picture = kt::picture::loadPicture(file).image;
    const SplitResult expected = runSplit(a);

    kt::picture::PictureReading reading(file, {}, false, {},
                                        kt::picture::PictureReading::Hold::Streamed);
    ASSERT_NE(reading.streamedRows(), nullptr);
    EXPECT_EQ(reading.size(), a.picture.size());
    SplitRequest b = request(dir.filePath("streamed"), layout, Format::Jpeg, 4);
    b.rows = reading.streamedRows();
    b.arrival = reading.streamedRows();
    const SplitResult got = runSplit(b);
    ASSERT_EQ(got.files.size(), expected.files.size());
    for (int i = 0; i < expected.files.size(); ++i) {
      EXPECT_EQ(readFile(got.files[i]), readFile(expected.files[i]))
          << expected.files[i].toStdString();
    }
  }
}
