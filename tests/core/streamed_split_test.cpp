// A split of a picture streamed while it is read: the files of the whole
// picture, byte for byte, while only the rows that pieces still need are
// held; a reading that fails, or a cancel, leaves nothing. Picture files of
// each kind a reader streams split as when they are loaded whole.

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
#include "picture_files.h"
#include "platform/error.h"
#include "raster/picture.h"
#include "raster/streamed_rows.h"
#include "split/picture_file_split.h"
#include "split/split_command.h"
#include "split_test_support.h"
#include "streamed_reading.h"
#include "test_profiles.h"

using kt::raster::Picture;

using kt::picture::PictureReading;
using kt::raster::StreamedRows;
using kt::test::BmpKind;
using kt::test::GifKind;
using kt::test::PngKind;
using kt::test::Reading;
using kt::test::WebpKind;
using namespace kt::split;
using namespace kt::split::testing;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 2048;
// The reading runs ahead by its fewest chunks.
constexpr int kAhead = StreamedRows::kAheadChunks * StreamedRows::kChunkRows;
// Rows held past those pieces need, in whole chunks: the rows a reader
// holds past what it has coded (it lets go a chunk at a time), the start of
// the first chunk held, and the chunk being filled.
constexpr int kSlack = 3 * StreamedRows::kChunkRows;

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
  const Picture source = patternPicture(kWidth, kHeight);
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
  const Picture source = patternPicture(kWidth, kHeight);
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

namespace {

// Two columns of pieces, in bands of an eighth of the picture.
SplitLayout bandsOf(QSize size) { return EqualLayout{size.width() / 2, size.height() / 8}; }

// The files of a split, in order: their names and bytes.
QList<QPair<QString, QByteArray>> filesOf(const SplitResult& result) {
  QList<QPair<QString, QByteArray>> files;
  for (const QString& file : result.files)
    files.append({QFileInfo(file).fileName(), readFile(file)});
  return files;
}

// The message of what `read` throws, "" when it does not.
template <typename Read>
std::string failureOf(Read read) {
  try {
    read();
  } catch (const kt::Error& e) {
    return e.what();
  }
  return {};
}

}  // namespace

// Each case: a picture file and whether its reading streams (else the
// picture is held whole: its rows come in passes, or whether it turns is
// known only once it is read; a picture that turns streams through its
// spill). Its split, with PNG pieces so that alpha shows, gives the
// files and the warning of the picture loaded whole, while the rows held
// stay a few chunks; a budget below its size refuses it as the loader
// does, before the pieces are cut; a strict split of a damaged file fails
// at the end with the damage and writes nothing.
TEST(StreamedSplit, PictureFilesAsWhenLoadedWhole) {
  constexpr int kFileWidth = 48;
  constexpr int kFileHeight = 1024;
  const auto png = [](const PngKind& kind) {
    return kt::test::pngFile(kFileWidth, kFileHeight, kind);
  };
  // A hundred rows of a 24-bit bitmap.
  constexpr qsizetype kBmpRows100 = qsizetype{kFileWidth} * 3 * 100;
  const auto bmp = [](const BmpKind& kind) {
    return kt::test::bmpFile(kFileWidth, kFileHeight, kind);
  };
  const auto gif = [](const GifKind& kind) {
    return kt::test::gifFile(kFileWidth, kFileHeight, kind);
  };
  const auto webp = [](const WebpKind& kind) {
    return kt::test::webpFile(kFileWidth, kFileHeight, kind);
  };
  const QByteArray lossy = webp({});
  const QByteArray rgb = png({});
  const QByteArray turned = kt::test::exifOrientationBlock(6);
  const QByteArray upright = kt::test::exifOrientationBlock(1);
  QByteArray corrupt = rgb;
  corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x5A);
  const struct {
    const char* name;
    QByteArray file;
    bool streams;
    bool damaged = false;
  } cases[] = {
      {"grey.png", png({.colourType = SPNG_COLOR_TYPE_GRAYSCALE}), true},
      {"grey1.png", png({.colourType = SPNG_COLOR_TYPE_GRAYSCALE, .depth = 1}), true},
      {"grey-trns.png", png({.colourType = SPNG_COLOR_TYPE_GRAYSCALE, .transparency = true}), true},
      {"grey-alpha.png", png({.colourType = SPNG_COLOR_TYPE_GRAYSCALE_ALPHA}), true},
      {"palette-trns.png",
       png({.colourType = SPNG_COLOR_TYPE_INDEXED, .depth = 4, .transparency = true}), true},
      {"rgb.png", rgb, true},
      {"rgb16.png", png({.depth = 16}), true},
      {"rgba.png", png({.colourType = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA}), true},
      {"rgba16.png", png({.colourType = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, .depth = 16}), true},
      {"adobe-rgb.png", png({.icc = kt::test::adobeRgbProfile()}), true},
      {"interlaced.png", png({.colourType = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, .interlaced = true}),
       false},
      {"turned.png", png({.exif = turned}), true},
      {"turned-after-pixels.png", png({.exifAfterPixels = turned}), false},
      // The library keeps the first EXIF block: upright.
      {"upright-then-turned.png", png({.exif = upright, .exifAfterPixels = turned}), true},
      {"cut-short.png", rgb.left(rgb.size() * 3 / 5), true, true},
      {"corrupt.png", corrupt, true, true},
      {"bottom-up.bmp", bmp({}), true},
      {"top-down.bmp", bmp({.topDown = true}), true},
      {"1.bmp", bmp({.bits = 1}), true},
      {"4.bmp", bmp({.bits = 4, .topDown = true}), true},
      {"8.bmp", bmp({.bits = 8}), true},
      {"16.bmp", bmp({.bits = 16}), true},
      {"32-masks.bmp", bmp({.bits = 32, .topDown = true}), true},
      // Indices beyond the table: the first in the file's order is named.
      {"short-table.bmp", bmp({.bits = 8, .colours = 200}), true, true},
      {"short-table-top-down.bmp", bmp({.bits = 8, .topDown = true, .colours = 200}), true, true},
      {"cut-short.bmp", bmp({}).chopped(kBmpRows100), true, true},
      {"cut-short-top-down.bmp", bmp({.topDown = true}).chopped(kBmpRows100), true, true},
      {"run-length.bmp", bmp({.bits = 8, .runLength = true}), false},
      {"plain.gif", gif({}), true},
      {"transparent.gif", gif({.transparent = 7}), true},
      {"on-a-screen.gif", gif({.left = 5, .top = 100}), true},
      {"interlaced.gif", gif({.interlaced = true}), false},
      {"cut-short.gif", gif({}).chopped(gif({}).size() / 3), true, true},
      {"cut-short-on-a-screen.gif", gif({.left = 5, .top = 100}).chopped(9000), true, true},
      {"lossy.webp", lossy, true},
      {"lossy-alpha.webp", webp({.alpha = true}), true},
      {"lossless.webp", webp({.lossless = true, .alpha = true}), false},
      {"adobe-rgb.webp", webp({.icc = kt::test::adobeRgbProfile()}), true},
      {"turned.webp", webp({.exif = turned}), true},
      {"on-a-canvas.webp", webp({.alpha = true, .left = 6, .top = 100}), true},
      {"cut-short.webp", lossy.left(lossy.size() * 2 / 3), true, true},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QLatin1String(c.name));
    ASSERT_TRUE(writeFile(path, c.file));
    const kt::picture::LoadedPicture loaded = kt::picture::loadPicture(path);
    ASSERT_FALSE(loaded.image.isNull());
    EXPECT_EQ(!loaded.warning.isEmpty(), c.damaged) << loaded.warning.toStdString();
    QTemporaryDir whole;
    SplitRequest a = request(whole.path(), bandsOf(loaded.image.size()), Format{"png"}, 4);
    a.picture = loaded.image;
    const SplitResult expected = runSplit(a);

    PictureReading reading(path, {}, false, {}, PictureReading::Hold::Streamed, 0);
    QTemporaryDir streamed;
    SplitRequest b = request(streamed.path(), bandsOf(reading.size()), Format{"png"}, 4);
    StreamedRows* rows = reading.streamedRows();
    EXPECT_EQ(rows != nullptr, c.streams);
    if (rows != nullptr) {
      b.rows = rows;
      b.arrival = rows;
    } else {
      b.picture = reading.picture().image;
      b.arrival = &reading;
    }
    EXPECT_EQ(filesOf(runSplit(b)), filesOf(expected));
    EXPECT_EQ(reading.warning().toStdString(), loaded.warning.toStdString());
    if (rows != nullptr) {
      EXPECT_LT(rows->mostRowsHeld(), kFileHeight / 2);
    }

    kt::picture::PictureBudget tight;
    tight.maxPixels = kFileWidth * kFileHeight - 1;
    const std::string refusal = failureOf([&] { kt::picture::loadPicture(path, tight); });
    EXPECT_NE(refusal, "");
    EXPECT_EQ(
        failureOf([&] { PictureReading(path, tight, false, {}, PictureReading::Hold::Streamed); }),
        refusal);

    if (c.damaged) {
      QTemporaryDir out;
      PictureFileOptions strict;
      strict.strict = true;
      SplitRequest r = request(out.path(), kEqual, Format::Jpeg, 4);
      EXPECT_EQ(failureOf([&] {
                  splitPictureFile(
                      path, r, [](QSize size, QStringList&) { return bandsOf(size); }, strict);
                }),
                loaded.warning.toStdString());
      EXPECT_TRUE(QDir(out.path()).isEmpty());
    }
  }
}
