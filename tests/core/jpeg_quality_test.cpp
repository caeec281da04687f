// The quality a JPEG picture was stored at, estimated from its luminance
// table, against pictures that cjpeg made; and the --lossless=auto fallback
// that compresses the pieces again at that quality unless --quality says.
#include "jpeg/jpeg_quality.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "jpeg/lossless_jpeg.h"
#include "raster/picture.h"
#include "split_test_support.h"
#include "split_tool_run.h"

using kt::raster::Picture;

using namespace kt::split::testing;
using kt::jpeg::estimatedQuality;
using kt::jpeg::QuantTable;
using kt::jpeg::readJpegBlocks;
using kt::jpeg::readJpegBlocksOfFile;

namespace {

const QString kCjpeg = QStringLiteral("/usr/bin/cjpeg");

class JpegQualityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!toolExists(kCjpeg)) GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) is needed";
    ASSERT_TRUE(m_dir.isValid());
    const Picture picture = patternPicture(kWidth, kHeight);
    ASSERT_TRUE(writeFile(path("picture.ppm"), QByteArray("P6\n") + QByteArray::number(kWidth) +
                                                   ' ' + QByteArray::number(kHeight) + "\n255\n" +
                                                   rgbBytes(picture)));
  }

  QString path(const QString& name) const { return m_dir.filePath(name); }

  // The pattern picture as cjpeg compresses it at `quality`, with `options`.
  QByteArray cjpeg(int quality, const QStringList& options = {}) {
    int code = 0;
    const QByteArray jpeg = runTool(kCjpeg,
                                    QStringList{"-quality", QString::number(quality)} + options +
                                        QStringList{path("picture.ppm")},
                                    code);
    EXPECT_EQ(code, 0);
    return jpeg;
  }

  static constexpr int kWidth = 100;
  static constexpr int kHeight = 60;
  QTemporaryDir m_dir;
};

// Every quality cjpeg writes comes back, with its 16-bit tables below 25
// and with the baseline limit of 255, in colour and in grey.
TEST_F(JpegQualityTest, GivesCjpegsQualityBack) {
  for (int quality = 1; quality <= 100; ++quality) {
    const auto blocks = readJpegBlocks(cjpeg(quality));
    ASSERT_TRUE(blocks);
    EXPECT_EQ(blocks->quality, quality);
  }
  struct Case {
    int quality;
    QStringList options;
  };
  for (const Case& c : {Case{1, {"-baseline"}}, Case{8, {"-baseline"}}, Case{20, {"-baseline"}},
                        Case{75, {"-grayscale"}}, Case{92, {"-progressive", "-sample", "1x1"}}}) {
    const auto blocks = readJpegBlocks(cjpeg(c.quality, c.options));
    ASSERT_TRUE(blocks);
    EXPECT_EQ(blocks->quality, c.quality) << c.options.join(' ').toStdString();
  }
}

// A table of no quality's scaling is given the nearest one; a table of ones
// is quality 100, a table of the largest entries quality 1.
TEST(JpegQuality, NearestScaling) {
  QuantTable ones;
  ones.fill(1);
  EXPECT_EQ(estimatedQuality(ones), 100);
  QuantTable coarse;
  coarse.fill(255);
  EXPECT_EQ(estimatedQuality(coarse), 1);
  // The standard table (quality 50) with one entry off by a few steps.
  QuantTable nearly = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                       14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                       18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                       49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
  nearly[63] = 104;
  EXPECT_EQ(estimatedQuality(nearly), 50);
}

// --lossless=auto falls back, for a layout off the block grid, to pieces
// compressed again at the picture's own quality, which the warning names;
// --quality chooses another.
TEST_F(JpegQualityTest, FallbackTakesThePicturesQuality) {
  struct Case {
    int stored;
    QStringList options;
    int used;
  };
  for (const Case& c : {Case{85, {}, 85}, Case{30, {}, 30}, Case{85, {"--quality", "70"}, 70},
                        Case{90, {"--quality", "50"}, 50}}) {
    const QString name = QStringLiteral("photo%1.jpg").arg(c.stored);
    ASSERT_TRUE(writeFile(path(name), cjpeg(c.stored)));
    const kt::test::ToolRun r = kt::test::runSplitTool(
        QStringList{"--lossless=auto", "--piece", "30x20", "--remainder", "--out", path("out")} +
        c.options + QStringList{path(name)});
    const std::string what = std::to_string(c.stored) + " " + c.options.join(' ').toStdString();
    EXPECT_EQ(r.code, 2) << what << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith(
        QStringLiteral("The pieces were compressed again at quality %1.\n").arg(c.used)))
        << what << r.err.toStdString();
    const auto piece =
        readJpegBlocksOfFile(path(QStringLiteral("out/photo%1/photo%1_1_1.jpg").arg(c.stored)));
    ASSERT_TRUE(piece) << what;
    EXPECT_EQ(piece->quality, c.used) << what;
  }
}

}  // namespace
