#include "picture/picture_preview.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>

#include "picture/picture_loader.h"
#include "raster/reduced_rows.h"
#include "tests/core/picture_files.h"
#include "tests/core/picture_fixture.h"

namespace {

using kt::picture::loadPicture;
using kt::picture::PictureBudget;
using kt::picture::PictureTooLarge;
using kt::picture::previewReduction;
using kt::test::pictureDifference;
using kt::test::picturePath;

// The picture reduced block by block, as a reader's rows are.
kt::raster::Picture reducedPicture(const kt::raster::Picture& picture, int reduction) {
  kt::raster::Picture out(kt::raster::reducedSide(picture.width(), reduction),
                          kt::raster::reducedSide(picture.height(), reduction), picture.format());
  kt::raster::ImageRows rows(out);
  kt::raster::ReducedRows reducing(picture.width(), picture.height(), reduction, rows);
  for (int y = 0; y < picture.height(); ++y) {
    std::memcpy(reducing.rowToFill(y), picture.constScanLine(y),
                static_cast<std::size_t>(picture.width()) * 4);
    reducing.rowsFilled(y + 1);
  }
  return out;
}

QString written(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
  QFile file(dir.filePath(QLatin1String(name)));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
  return file.fileName();
}

TEST(PicturePreview, LeastReductionThatFits) {
  struct Case {
    int64_t width, height, allowed;
    int reduction;
  };
  // Sides are divided and rounded up, as libjpeg's scaled output is.
  const Case cases[] = {
      {400, 300, 30000, 2}, {401, 301, 30000, 4}, {401, 301, 30351, 2},
      {400, 300, 1900, 8},  {400, 300, 1899, 0},  {32000, 32000, 268435456, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(previewReduction(c.width, c.height, c.allowed), c.reduction)
        << c.width << " x " << c.height << " in " << c.allowed;
  }
}

// A JPEG picture beyond the budget is decoded reduced in the decoder: the
// pixels djpeg -scale gives, with the picture's own size kept.
TEST(PicturePreview, JpegBeyondTheBudgetIsDecodedReduced) {
  QTemporaryDir dir;
  const QString file = picturePath("f.jpg");  // 13 x 9
  for (const auto& [allowed, reduction] : {std::pair{40, 2}, {12, 4}, {4, 8}}) {
    const QString reference = dir.filePath(QStringLiteral("f-%1.bmp").arg(reduction));
    QProcess djpeg;
    djpeg.setStandardOutputFile(reference);
    djpeg.start(QStringLiteral("djpeg"),
                {QStringLiteral("-scale"), QStringLiteral("1/%1").arg(reduction),
                 QStringLiteral("-bmp"), file});
    if (!djpeg.waitForFinished() || djpeg.exitCode() != 0) {
      GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is needed";
    }
    PictureBudget budget;
    budget.maxPixels = allowed;
    budget.preview = true;
    const auto preview = loadPicture(file, budget);
    EXPECT_EQ(preview.reduction, reduction);
    EXPECT_EQ(preview.fullSize, QSize(13, 9));
    EXPECT_EQ(pictureDifference(preview.image, loadPicture(reference).image), "") << reduction;
  }
}

// A picture of the other formats whose rows come from the top is reduced
// while it is read: the block means of the picture loaded whole, turned
// upright (after the reduction, as a JPEG's preview: the sides here are
// multiples of it), with the full size kept and the warning of damaged
// data as a whole reading gives it. A picture its reader holds whole is
// refused as without a preview.
TEST(PicturePreview, OtherFormatsReducedWhileRead) {
  using kt::test::BmpKind;
  using kt::test::GifKind;
  using kt::test::PngKind;
  using kt::test::WebpKind;
  QTemporaryDir dir;
  QByteArray cut = kt::test::pngFile(96, 64, PngKind{});
  cut.truncate(cut.size() * 2 / 3);
  const struct {
    const char* name;
    QByteArray file;
    int reduction;  // 0: refused
    QSize fullSize;
  } cases[] = {
      {"alpha.png",
       kt::test::pngFile(96, 64, {.colourType = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA}),
       4,
       {96, 64}},
      {"turned.png",
       kt::test::pngFile(96, 64, {.exif = kt::test::exifOrientationBlock(6)}),
       4,
       {64, 96}},
      {"cut.png", cut, 4, {96, 64}},
      {"lossy.webp", kt::test::webpFile(96, 64, {.alpha = true}), 4, {96, 64}},
      {"screen.gif",
       kt::test::gifFile(88, 56, {.transparent = 3, .left = 4, .top = 4}),
       4,
       {96, 64}},
      {"bottom-up.bmp", kt::test::bmpFile(95, 61, BmpKind{}), 4, {95, 61}},
      {"interlaced.png", kt::test::pngFile(96, 64, {.interlaced = true}), 0, {}},
      {"interlaced.gif", kt::test::gifFile(96, 64, {.interlaced = true}), 0, {}},
      {"lossless.webp", kt::test::webpFile(96, 64, {.lossless = true}), 0, {}},
      {"runs.bmp", kt::test::bmpFile(96, 64, {.bits = 8, .runLength = true}), 0, {}},
  };
  for (const auto& c : cases) {
    const QString path = written(dir, c.name, c.file);
    PictureBudget budget;
    budget.preview = true;
    budget.maxPixels = 400;  // the quarter, 24 x 16, fits; the half does not
    PictureBudget anyway;
    anyway.anyway = true;
    if (c.reduction == 0) {
      try {
        loadPicture(path, budget);
        ADD_FAILURE() << c.name << " loaded";
      } catch (const PictureTooLarge& e) {
        EXPECT_EQ(e.reason(), PictureTooLarge::Reason::Budget) << c.name;
      }
      continue;
    }
    const auto preview = loadPicture(path, budget);
    const auto whole = loadPicture(path, anyway);
    EXPECT_EQ(preview.reduction, c.reduction) << c.name;
    EXPECT_EQ(preview.fullSize, c.fullSize) << c.name;
    EXPECT_EQ(preview.warning, whole.warning) << c.name;
    EXPECT_EQ(preview.warning.isEmpty(), c.file != cut) << c.name;
    EXPECT_EQ(preview.image.format(), whole.image.format()) << c.name;
    EXPECT_TRUE(preview.image == reducedPicture(whole.image, c.reduction)) << c.name;
  }
}

// What no reduction brings within the budget, and a picture its reader
// holds whole, is refused as without a preview; within the budget nothing
// is reduced.
TEST(PicturePreview, OtherwiseAsBefore) {
  PictureBudget budget;
  budget.preview = true;
  budget.maxPixels = 3;
  for (const char* name : {"f.jpg", "f-24.bmp"}) {
    try {
      loadPicture(picturePath(name), budget);
      ADD_FAILURE() << name << " loaded";
    } catch (const PictureTooLarge& e) {
      EXPECT_EQ(e.reason(), PictureTooLarge::Reason::Budget) << name;
    }
  }
  budget.maxPixels = 117;
  const auto whole = loadPicture(picturePath("f.jpg"), budget);
  EXPECT_EQ(whole.reduction, 1);
  EXPECT_EQ(whole.fullSize, QSize(13, 9));
  EXPECT_EQ(pictureDifference(whole.image, loadPicture(picturePath("f.jpg")).image), "");
}

}  // namespace
