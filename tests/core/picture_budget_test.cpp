// The picture-size budget and the check against the file's size, made
// before a picture's pixels are allocated; damaged pictures read as far as
// their data go, with a warning.
#include "picture/picture_budget.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "picture/picture_loader.h"
#include "picture/picture_reading.h"
#include "platform/error.h"
#include "raster/picture.h"
#include "raster/picture_memory.h"
#include "tests/core/picture_fixture.h"
#include "workspace/workspace.h"

using kt::raster::Picture;

namespace {

using kt::picture::defaultMaxPixels;
using kt::picture::loadPicture;
using kt::picture::PictureBudget;
using kt::picture::PictureTooLarge;
using kt::raster::PictureDamaged;
using kt::test::fPicture;
using kt::test::picturePath;

QString hostilePath(const char* name) {
  return QStringLiteral(KT_TEST_DATA_DIR "/hostile/") + QLatin1String(name);
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

QByteArray fileBytes(const QString& path) {
  QFile in(path);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QString writeTo(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
  const QString path = dir.filePath(QLatin1String(name));
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return {};
  return path;
}

struct Refusal {
  std::string message;
  PictureTooLarge::Reason reason = PictureTooLarge::Reason::Budget;
};

// The refusal of loading with the budget; an empty message when it loads.
Refusal refusalOf(const QString& path, const PictureBudget& budget) {
  try {
    loadPicture(path, budget);
  } catch (const PictureTooLarge& e) {
    return {e.what(), e.reason()};
  }
  return {};
}

// Half the machine's memory, 4 bytes a pixel, within the hard limit; a
// machine of 2 GB takes a 200-megapixel photo.
TEST(PictureBudget, DefaultIsHalfTheMemory) {
  constexpr uint64_t kGiB = uint64_t{1} << 30;
  const struct {
    uint64_t memory;
    int64_t pixels;
  } cases[] = {
      {0, int64_t{1} << 28},                       // unknown
      {2'000'000'000, 250'000'000},                // 2 GB
      {1'600'000'000, 200'000'000},                // a 200-megapixel photo, exactly
      {8 * kGiB, int64_t{1} << 30},                // the hard limit
      {64 * kGiB, kt::raster::kMaxPicturePixels},  // beyond it
      {8, 1},                                      // never none
  };
  for (const auto& c : cases) EXPECT_EQ(defaultMaxPixels(c.memory), c.pixels) << c.memory;
  EXPECT_GE(defaultMaxPixels(), 1);
}

// Files of a few bytes that claim a gigapixel are refused before anything
// is allocated, whatever the budget, naming the file, the pixels and the
// memory. (bench/hostile.sh measures their time and memory.)
TEST(PictureBudget, FilesThatCannotHoldTheirPictureAreRefused) {
  const struct {
    const char* file;
    const char* claim;
  } cases[] = {
      {"bomb-rle.bmp", "32768 x 32768 pixels (1073.7 megapixels, 4.0 GiB in memory)"},
      {"bomb-rle-wide.bmp", "1048576 x 1024 pixels (1073.7 megapixels, 4.0 GiB in memory)"},
      {"bomb.jpg", "32768 x 32768 pixels (1073.7 megapixels, 4.0 GiB in memory)"},
  };
  PictureBudget generous;
  generous.maxPixels = kt::raster::kMaxPicturePixels;
  for (const auto& c : cases) {
    const QString path = hostilePath(c.file);
    const qint64 size = QFile(path).size();
    for (const PictureBudget& budget : {PictureBudget{}, generous}) {
      const Refusal r = refusalOf(path, budget);
      EXPECT_EQ(r.message, "The picture \"" + shown(path).toStdString() + "\" claims " + c.claim +
                               ", more than its file of " + std::to_string(size) +
                               " bytes can hold.")
          << c.file;
      EXPECT_EQ(r.reason, PictureTooLarge::Reason::FileSize) << c.file;
    }
    // A strict reading refuses them as the loader does.
    EXPECT_THROW(kt::picture::PictureReading(path, generous, true), PictureTooLarge) << c.file;
  }
}

// Beyond the budget: refused with the sizes, unless the user chose to load
// it anyway; the hard limit stays either way.
TEST(PictureBudget, BudgetRefusesUnlessLoadedAnyway) {
  const QString f = picturePath("f-24.bmp");  // 13 x 9
  const QString jpeg = picturePath("f.jpg");
  for (const QString& path : {f, jpeg}) {
    PictureBudget small;
    small.maxPixels = 116;
    const Refusal r = refusalOf(path, small);
    EXPECT_EQ(r.message, "The picture \"" + shown(path).toStdString() +
                             "\" is 13 x 9 pixels (0.00012 megapixels, 468 bytes in memory), "
                             "more than the 0.00012 megapixels (464 bytes) allowed.");
    EXPECT_EQ(r.reason, PictureTooLarge::Reason::Budget);
    small.anyway = true;
    EXPECT_EQ(loadPicture(path, small).image.size(), QSize(13, 9));
    small = PictureBudget{};
    small.maxPixels = 117;
    EXPECT_EQ(loadPicture(path, small).image.size(), QSize(13, 9));
  }
  PictureBudget anyway;
  anyway.anyway = true;
  QTemporaryDir dir;
  QByteArray huge = fileBytes(hostilePath("bomb-rle.bmp"));
  huge[18] = huge[19] = huge[22] = huge[23] = 0;  // 8388608 x 8388608
  huge[20] = huge[24] = static_cast<char>(0x80);
  try {
    loadPicture(writeTo(dir, "huge.bmp", huge), anyway);
    ADD_FAILURE() << "loaded";
  } catch (const PictureTooLarge&) {
    ADD_FAILURE() << "asked about a picture that cannot be loaded";
  } catch (const kt::Error& e) {
    EXPECT_STREQ(e.what(), "A picture of 8388608 x 8388608 pixels is too large");
  }
}

// A refused picture leaves the workspace as it was.
TEST(PictureBudget, RefusedPictureChangesNothing) {
  kt::workspace::Workspace workspace;
  workspace.loadPicture(picturePath("f-24.bmp"));
  EXPECT_THROW(workspace.loadPicture(hostilePath("bomb.jpg")), PictureTooLarge);
  EXPECT_EQ(workspace.pictureName(), "f-24");
  EXPECT_EQ(kt::test::pictureDifference(workspace.picture(), fPicture()), "");
}

// What a damaged file gives: the picture as far as its data go, and the
// warning that names the file and the fault. The same warning from the
// loader, the workspace and the background reading; a strict reading
// refuses the picture with it.
TEST(DamagedPicture, LoadsWithAWarning) {
  QTemporaryDir dir;
  const QByteArray jpeg = fileBytes(picturePath("f.jpg"));
  const QByteArray bmp = fileBytes(picturePath("f-24.bmp"));
  const QByteArray rle = fileBytes(picturePath("f-rle8.bmp"));
  // Two bytes before the end marker: the decoder takes one as data and
  // skips the other (djpeg says the same).
  QByteArray extraneous = jpeg;
  extraneous.insert(extraneous.size() - 2, "\x12\x34", 2);
  // The 8-bit form with its colour table cut to 255 entries, and its first
  // pixel (bottom left) pointing at the 256th.
  QByteArray badIndex = fileBytes(picturePath("f-8.bmp"));
  badIndex[46] = static_cast<char>(255);
  badIndex[47] = 0;
  const auto pixelOffset = static_cast<uchar>(badIndex[10]) | static_cast<uchar>(badIndex[11]) << 8;
  badIndex[pixelOffset] = static_cast<char>(255);
  QByteArray rleCut = rle.left(rle.size() - 6);
  QByteArray rleBroken = rle;
  const auto rleOffset = static_cast<uchar>(rle[10]) | static_cast<uchar>(rle[11]) << 8;
  rleBroken[rleOffset] = static_cast<char>(200);  // a run of 200 in a row of 13
  const std::string rleBrokenWarning =
      "\" could be read: the run-length codes are damaged at byte " + std::to_string(rleOffset) +
      ". The rest of it is in the first colour of its colour table.";

  const struct {
    const char* name;
    QByteArray bytes;
    const char* warning;  // after the file's name; nullptr: read whole
    int wholeRows;        // rows from the top that must be the F's; -1: all
  } cases[] = {
      {"whole.jpg", jpeg, nullptr, -1},
      {"whole.bmp", bmp, nullptr, -1},
      {"cut.jpg", jpeg.left(jpeg.size() - 40),
       "\" could be read: Premature end of JPEG file. The rest of it is grey.", 0},
      {"extraneous.jpg", extraneous,
       "\" is damaged: Corrupt JPEG data: 1 extraneous bytes before marker 0xd9. Parts of it may "
       "look wrong.",
       0},
      {"cut.bmp", bmp.left(bmp.size() - 4),
       "\" could be read: the file ends after 8 of its 9 rows. The rest of it is black.", 0},
      {"cut-more.bmp", bmp.left(bmp.size() - 2 * 40 - 4),
       "\" could be read: the file ends after 6 of its 9 rows. The rest of it is black.", 0},
      {"bad-index.bmp", badIndex,
       "\" is damaged: a pixel names colour 255, beyond its colour table of 255. Parts of it may "
       "look wrong.",
       8},
      {"rle-cut.bmp", rleCut,
       "\" could be read: the run-length codes end before the picture does. The rest of it is in "
       "the first colour of its colour table.",
       0},
      {"rle-broken.bmp", rleBroken, rleBrokenWarning.c_str(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = writeTo(dir, c.name, c.bytes);
    const QString expected =
        c.warning == nullptr
            ? QString()
            : (QString::fromLatin1(c.warning).contains(QLatin1String("could be read"))
                   ? QStringLiteral("Only part of the picture \"")
                   : QStringLiteral("The picture \"")) +
                  shown(path) + QString::fromLatin1(c.warning);
    const auto loaded = loadPicture(path);
    EXPECT_EQ(loaded.warning.toStdString(), expected.toStdString());
    EXPECT_EQ(loaded.image.size(), QSize(13, 9));
    if (!QLatin1String(c.name).endsWith(QLatin1String(".jpg"))) {
      const int rows = c.wholeRows < 0 ? 9 : c.wholeRows;
      const QImage f = fPicture();
      for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < 13; ++x)
          ASSERT_EQ(loaded.image.pixel(x, y), f.pixel(x, y)) << x << "," << y;
      }
    }

    kt::workspace::Workspace workspace;
    EXPECT_EQ(workspace.loadPicture(path).toStdString(), expected.toStdString());
    EXPECT_EQ(workspace.picture().size(), QSize(13, 9));

    kt::picture::PictureReading reading(path);
    reading.waitForAll();
    EXPECT_EQ(reading.warning().toStdString(), expected.toStdString());

    try {
      kt::picture::PictureReading strict(path, {}, true);
      strict.waitForAll();
      EXPECT_TRUE(expected.isEmpty()) << "a strict reading took a damaged picture";
    } catch (const PictureDamaged& e) {
      EXPECT_EQ(e.what(), expected.toStdString());
    }
  }
}

// Rows the damage left unread are the filler the warning names.
TEST(DamagedPicture, UnreadRowsAreFilled) {
  QTemporaryDir dir;
  const QByteArray bmp = fileBytes(picturePath("f-24.bmp"));
  // Bottom-up rows of 40 bytes: the 6 rows at the bottom are there.
  const Picture cut = loadPicture(writeTo(dir, "cut.bmp", bmp.left(bmp.size() - 3 * 40))).image;
  for (int y = 0; y < 9; ++y) {
    EXPECT_EQ(cut.pixel(5, y), y < 3 ? 0xFF000000u : fPicture().pixel(5, y)) << y;
  }
  const QByteArray jpeg =
      fileBytes(QStringLiteral(KT_TEST_DATA_DIR "/../../app/sample/sample.jpg"));
  const Picture grey = loadPicture(writeTo(dir, "cut.jpg", jpeg.left(3000))).image;
  EXPECT_EQ(grey.size(), QSize(640, 480));
  EXPECT_EQ(grey.pixel(320, 479), qRgb(128, 128, 128));
}

}  // namespace

namespace {

// A grey picture of `side` x `side` as cjpeg codes it with `options`, its
// frame then made to claim `claimed` x `claimed` (0: as coded).
QByteArray cjpegFlat(const QTemporaryDir& dir, const QStringList& options, int side,
                     int claimed = 0) {
  const QString ppm = dir.filePath(QStringLiteral("flat.pgm"));
  QByteArray pgm = QStringLiteral("P5\n%1 %1\n255\n").arg(side).toLatin1();
  pgm.append(QByteArray(qsizetype{side} * side, '\x80'));
  writeTo(dir, "flat.pgm", pgm);
  const QString jpeg = dir.filePath(QStringLiteral("flat.jpg"));
  QProcess cjpeg;
  cjpeg.start(QStringLiteral("/usr/bin/cjpeg"),
              options + QStringList{QStringLiteral("-outfile"), jpeg, ppm});
  if (!cjpeg.waitForFinished() || cjpeg.exitCode() != 0) return {};
  QByteArray bytes = fileBytes(jpeg);
  if (claimed > 0) {
    // The first frame header (SOF0 to SOF15 but DHT, JPG and DAC).
    for (qsizetype at = 2; at + 9 < bytes.size(); ++at) {
      const auto code = static_cast<uchar>(bytes[at + 1]);
      if (static_cast<uchar>(bytes[at]) == 0xFF && code >= 0xC0 && code <= 0xCF && code != 0xC4 &&
          code != 0xC8 && code != 0xCC) {
        for (const qsizetype field : {at + 5, at + 7}) {
          bytes[field] = static_cast<char>(claimed >> 8);
          bytes[field + 1] = static_cast<char>(claimed & 0xFF);
        }
        break;
      }
    }
  }
  return bytes;
}

}  // namespace

// What a reading would hold, and a coding that describes any size in a few
// bytes, are refused before anything is allocated: the file named, the
// cause and the figures; the user's limits take them.
TEST(PictureBudget, ReadingsThatWouldHoldTooMuchAreRefused) {
  if (!QFileInfo(QStringLiteral("/usr/bin/cjpeg")).isExecutable()) {
    GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) is needed";
  }
  QTemporaryDir dir;
  const QStringList arithmetic = {QStringLiteral("-arithmetic"), QStringLiteral("-progressive")};
  const QString claims = writeTo(dir, "claims.jpg", cjpegFlat(dir, arithmetic, 64, 32767));
  const QString progressive =
      writeTo(dir, "progressive.jpg", cjpegFlat(dir, {QStringLiteral("-progressive")}, 64));
  // A lossless WebP header of 16383 x 16383 (the sides less one in 14 bits
  // each) and a few bytes of its data: 34 bytes.
  const QString webp = writeTo(
      dir, "claims.webp",
      QByteArray("RIFF\x1a\0\0\0WEBPVP8L\x0e\0\0\0\x2f\xfe\xbf\xff\x0f", 26) + QByteArray(9, '\0'));
  const qint64 claimsBytes = QFileInfo(claims).size();
  PictureBudget vouched;
  vouched.maxPixels = kt::raster::kMaxPicturePixels;
  vouched.sizeVouched = true;
  PictureBudget tight;
  tight.maxHeldBytes = 1000;
  const std::string claimed = "\"" + shown(claims).toStdString() + "\"";
  const std::string fromFewBytes = "The picture " + claimed +
                                   " claims 32767 x 32767 pixels (1073.7 megapixels, 4.0 GiB in "
                                   "memory) in a file of " +
                                   std::to_string(claimsBytes) +
                                   " bytes, more than 1048576 pixels a byte: no picture is coded "
                                   "so tightly but a flat one.";
  const struct {
    const char* name;
    QString path;
    PictureBudget budget;
    bool streamed;
    std::string message;
    PictureTooLarge::Reason reason;
  } cases[] = {
      {"few bytes", claims, {}, false, fromFewBytes, PictureTooLarge::Reason::Proportion},
      {"few bytes, streamed", claims, {}, true, fromFewBytes, PictureTooLarge::Reason::Proportion},
      // Vouched for, its coefficients (2 bytes a pixel) are beyond a streamed reading's 1 GiB.
      {"vouched, streamed", claims, vouched, true,
       "The picture " + claimed +
           " would hold 2.0 GiB of memory while it is read (the coefficients of its scans), more "
           "than the 1.0 GiB allowed.",
       PictureTooLarge::Reason::Memory},
      // Read whole in a streamed split: the picture and libwebp's own.
      {"lossless WebP, vouched, streamed", webp, vouched, true,
       "The picture \"" + shown(webp).toStdString() +
           "\" would hold 2.0 GiB of memory while it is read (libwebp's lossless picture), more "
           "than the 1.0 GiB allowed.",
       PictureTooLarge::Reason::Memory},
      {"a limit of 1000 bytes", progressive, tight, true,
       "The picture \"" + shown(progressive).toStdString() +
           "\" would hold 8 KiB of memory while it is read (the coefficients of its scans), more "
           "than the 1000 bytes allowed.",
       PictureTooLarge::Reason::Memory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      if (c.streamed) {
        kt::picture::PictureReading(c.path, c.budget, false, {},
                                    kt::picture::PictureReading::Hold::Streamed);
      } else {
        loadPicture(c.path, c.budget);
      }
      ADD_FAILURE() << "taken";
    } catch (const PictureTooLarge& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.reason(), c.reason);
    }
  }
  // Within the limits they are read.
  PictureBudget roomy;
  roomy.maxHeldBytes = 8192;
  EXPECT_EQ(loadPicture(progressive, roomy).image.size(), QSize(64, 64));
}

// The hard limit's refusal names the file in its hint.
TEST(PictureBudget, HardLimitNamesTheFile) {
  QTemporaryDir dir;
  QByteArray huge = fileBytes(hostilePath("bomb-rle.bmp"));
  huge[18] = huge[19] = huge[22] = huge[23] = 0;  // 8388608 x 8388608
  huge[20] = huge[24] = static_cast<char>(0x80);
  const QString path = writeTo(dir, "huge.bmp", huge);
  try {
    loadPicture(path);
    ADD_FAILURE() << "loaded";
  } catch (const kt::Error& e) {
    EXPECT_EQ(kt::userMessage(e),
              "A picture of 8388608 x 8388608 pixels is too large (the size \"" +
                  shown(path).toStdString() + "\" claims; at most 1073741824 pixels are taken)");
  }
}
