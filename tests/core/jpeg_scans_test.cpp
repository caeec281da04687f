// JPEG data of more scans than are read (kMostScans) are refused by name,
// with their count, by the JPEG reader and by the lossless pieces' checks,
// before the scans are read; a picture of as many as are read loads.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "jpeg/lossless_jpeg.h"
#include "jpeg/scan_count.h"
#include "picture/picture_loader.h"
#include "platform/error.h"
#include "split_test_support.h"

namespace {

using kt::split::testing::readFile;
using kt::split::testing::runTool;
using kt::split::testing::toolExists;
using kt::split::testing::writeFile;

const QString kCjpeg = QStringLiteral("/usr/bin/cjpeg");

// A progressive 8 x 8 grey picture with its last scan repeated until its
// data hold `scans` scans (libjpeg reads a repeated scan with a warning).
QByteArray withScans(const QTemporaryDir& dir, int scans) {
  QByteArray grey("P5\n8 8\n255\n");
  for (int i = 0; i < 64; ++i) grey.append(static_cast<char>(i * 4));
  const QString pgm = dir.filePath(QStringLiteral("grey.pgm"));
  EXPECT_TRUE(writeFile(pgm, grey));
  int code = 0;
  const QByteArray jpeg = runTool(kCjpeg, {QStringLiteral("-progressive"), pgm}, code);
  EXPECT_EQ(code, 0);
  const qsizetype end = jpeg.lastIndexOf(QByteArray("\xFF\xD9", 2));
  const qsizetype last = jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2));
  const int has = static_cast<int>(jpeg.count(QByteArray("\xFF\xDA", 2)));
  return jpeg.left(end) + jpeg.mid(last, end - last).repeated(scans - has) + jpeg.mid(end);
}

// The message of loading the picture and that of the lossless pieces'
// check of its data; each empty when there is none.
struct Outcome {
  std::string load;
  QString lossless;
};

Outcome outcomeOf(const QString& path) {
  Outcome outcome;
  try {
    kt::picture::loadPicture(path);
  } catch (const kt::Error& e) {
    outcome.load = e.what();
  }
  const auto blocks = kt::jpeg::readJpegBlocksOfFile(path);
  EXPECT_TRUE(blocks.has_value());
  if (blocks) outcome.lossless = kt::jpeg::dataProblem(*blocks, path);
  return outcome;
}

TEST(JpegScans, BeyondTheLimitAreRefusedByNameWithTheirCount) {
  if (!toolExists(kCjpeg)) GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) is needed";
  QTemporaryDir dir;
  struct Case {
    int scans;
    bool refused;
  };
  const Case cases[] = {
      {kt::jpeg::kMostScans, false}, {kt::jpeg::kMostScans + 1, true}, {3000, true}};
  for (const Case& c : cases) {
    const QString path = dir.filePath(QStringLiteral("scans-%1.jpg").arg(c.scans));
    const QByteArray bytes = withScans(dir, c.scans);
    ASSERT_TRUE(writeFile(path, bytes));
    EXPECT_EQ(kt::jpeg::scanCount(bytes), c.scans);
    const Outcome outcome = outcomeOf(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!c.refused) {
      EXPECT_EQ(outcome.load, "") << c.scans;
      EXPECT_EQ(outcome.lossless, QString()) << c.scans;
      continue;
    }
    EXPECT_EQ(outcome.load,
              QStringLiteral("Cannot read JPEG file \"%1\": it is coded in %2 scans, more than "
                             "the 1000 a picture is read in.")
                  .arg(path)
                  .arg(c.scans)
                  .toStdString());
    EXPECT_EQ(outcome.lossless.toStdString(),
              QStringLiteral("The picture \"%1\" is coded in %2 scans, more than the 1000 a "
                             "picture is read in: lossless JPEG pieces are not cut from it.")
                  .arg(shown)
                  .arg(c.scans)
                  .toStdString());
  }
}

// The scans counted as libjpeg reads them: none after the picture's end,
// and as far as damaged markers go.
TEST(JpegScans, AreCountedUpToThePicturesEnd) {
  if (!toolExists(kCjpeg)) GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) is needed";
  QTemporaryDir dir;
  const QByteArray eight = withScans(dir, 8);
  const qsizetype firstScan = eight.indexOf(QByteArray("\xFF\xDA", 2));
  struct Case {
    const char* name;
    QByteArray data;
    int scans;
  };
  const Case cases[] = {
      {"whole", eight, 8},
      {"scans after its end", eight + eight.mid(firstScan), 8},
      {"cut inside its second scan", eight.left(eight.indexOf("\xFF\xDA", firstScan + 2) + 4), 1},
      {"not JPEG data", QByteArray("GIF89a"), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(kt::jpeg::scanCount(c.data), c.scans) << c.name;
}

}  // namespace
