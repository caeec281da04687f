#include "picture/picture_preview.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "picture/picture_loader.h"
#include "tests/core/picture_fixture.h"

namespace {

using kt::picture::loadPicture;
using kt::picture::PictureBudget;
using kt::picture::PictureTooLarge;
using kt::picture::previewReduction;
using kt::test::pictureDifference;
using kt::test::picturePath;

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

// What no reduction brings within the budget, and every other format, is
// refused as without a preview; within the budget nothing is reduced.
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
