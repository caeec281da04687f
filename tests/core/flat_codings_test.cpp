// Codings whose bytes bound no number of pixels: a flat picture takes a few
// hundred bytes at most whatever its size (arithmetic-coded JPEG, lossless
// WebP), so such real files load, with the budget as their only bound.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "picture/picture_loader.h"
#include "platform/error.h"
#include "split_test_support.h"

namespace {

using kt::split::testing::runTool;
using kt::split::testing::toolExists;
using kt::split::testing::writeFile;

TEST(FlatCodings, RealFilesOfFewBytesAndManyPixelsLoad) {
  const QString cjpeg = QStringLiteral("/usr/bin/cjpeg");
  const QString cwebp = QStringLiteral("/usr/bin/cwebp");
  if (!toolExists(cjpeg) || !toolExists(cwebp)) {
    GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) and cwebp (webp) are needed";
  }
  QTemporaryDir dir;
  const QString kQuality = QStringLiteral("-quality");
  struct Case {
    const char* name;
    QString tool;
    QStringList options;
    int side;
    qint64 mostBytes;  // what the file takes
  };
  const Case cases[] = {
      {"arithmetic.jpg", cjpeg, {QStringLiteral("-arithmetic"), kQuality, "50"}, 8000, 250},
      {"arithmetic-progressive.jpg",
       cjpeg,
       {QStringLiteral("-arithmetic"), QStringLiteral("-progressive"), kQuality, "50"},
       8000,
       400},
      {"lossless.webp", cwebp, {QStringLiteral("-lossless"), QStringLiteral("-z"), "0"}, 6000, 60},
  };
  for (const Case& c : cases) {
    const QString flat = dir.filePath(QStringLiteral("flat.ppm"));
    QByteArray ppm = QStringLiteral("P6\n%1 %1\n255\n").arg(c.side).toLatin1();
    ppm.append(QByteArray("\xC8\x1E\x5A", 3).repeated(qsizetype{c.side} * c.side));
    ASSERT_TRUE(writeFile(flat, ppm));
    const QString path = dir.filePath(QLatin1String(c.name));
    QStringList args = c.options;
    const bool webp = c.tool == cwebp;
    args << (webp ? QStringList{QStringLiteral("-quiet"), flat, QStringLiteral("-o"), path}
                  : QStringList{QStringLiteral("-outfile"), path, flat});
    int code = 0;
    runTool(c.tool, args, code);
    ASSERT_EQ(code, 0) << c.name;
    EXPECT_LE(QFileInfo(path).size(), c.mostBytes) << c.name;
    try {
      const kt::picture::LoadedPicture loaded = kt::picture::loadPicture(path);
      EXPECT_EQ(loaded.image.size(), QSize(c.side, c.side)) << c.name;
      // Flat to its last pixel: every block was read.
      EXPECT_EQ(loaded.image.pixel(c.side - 1, c.side - 1), loaded.image.pixel(0, 0)) << c.name;
    } catch (const kt::Error& e) {
      ADD_FAILURE() << c.name << ": " << e.what();
    }
  }
}

}  // namespace
