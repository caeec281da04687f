// What the window's split takes from the core: the loaded picture's JPEG
// data for lossless pieces, and the layout other pictures get.
#include "split/workspace_split.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "platform/error.h"
#include "split/lossless_source.h"
#include "split_test_support.h"

using kt::jpeg::BlockGrid;
using kt::split::LoadedJpeg;
using namespace kt::split::testing;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// A 64 x 48 JPEG, 4:2:2 (a 16 x 8 block grid), with the EXIF orientation
// given (0: none), written by Pillow.
const char* const kMakeJpeg = R"(
import sys
from PIL import Image
out, orientation = sys.argv[1], int(sys.argv[2])
options = {"quality": 90, "subsampling": 1}
if orientation:
    exif = Image.Exif()
    exif[0x0112] = orientation
    options["exif"] = exif.tobytes()
Image.new("RGB", (64, 48), (200, 40, 10)).save(out, "JPEG", **options)
)";

const std::string kNotJpeg =
    "Lossless JPEG pieces are cut from a JPEG picture's own data, and the picture is not a JPEG "
    "file.";

// The JPEG data are kept only for the picture that the load showed: the
// file's size, turned by its orientation when the load turned it; for a
// preview only the header.
TEST(LoadedJpeg, KeptOnlyForThePictureAsLoaded) {
  if (!QFileInfo(kPython).isExecutable()) GTEST_SKIP() << "python3 with Pillow is needed";
  QTemporaryDir dir;
  const QString upright = dir.filePath("upright.jpg");
  const QString turned = dir.filePath("turned.jpg");
  int code = -1;
  runTool(kPython, {"-c", kMakeJpeg, upright, "0"}, code);
  ASSERT_EQ(code, 0);
  runTool(kPython, {"-c", kMakeJpeg, turned, "6"}, code);
  ASSERT_EQ(code, 0);
  const QString png = dir.filePath("picture.png");
  ASSERT_TRUE(QImage(64, 48, QImage::Format_RGB32).save(png));

  const struct {
    QString file;
    bool orient;
    QSize shown;
    bool present;
    BlockGrid grid;
  } cases[] = {
      {upright, true, QSize(64, 48), true, BlockGrid{16, 8}},
      {upright, true, QSize(48, 64), false, BlockGrid{}},  // another picture
      {turned, true, QSize(48, 64), true, BlockGrid{8, 16}},
      {turned, false, QSize(64, 48), true, BlockGrid{16, 8}},
      {turned, true, QSize(64, 48), false, BlockGrid{}},  // loaded unturned, read turned
      {png, true, QSize(64, 48), false, BlockGrid{}},
      {dir.filePath("missing.jpg"), true, QSize(64, 48), false, BlockGrid{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 orient %2 shown %3x%4")
                     .arg(QFileInfo(c.file).fileName())
                     .arg(c.orient)
                     .arg(c.shown.width())
                     .arg(c.shown.height())
                     .toStdString());
    const LoadedJpeg loaded = LoadedJpeg::read(c.file, c.orient, c.shown);
    EXPECT_EQ(loaded.present(), c.present);
    EXPECT_EQ(loaded.grid(), c.grid);
    EXPECT_EQ(loaded.unavailable().toStdString(), c.present ? "" : kNotJpeg);
    EXPECT_EQ(loaded.source() != nullptr, c.present);
    if (c.present) {
      EXPECT_EQ(loaded.source()->size(), c.shown);
    }
    // A preview's: the same header, and no data.
    const LoadedJpeg header = LoadedJpeg::read(c.file, c.orient, c.shown, LoadedJpeg::Keep::Header);
    EXPECT_EQ(header.present(), c.present);
    EXPECT_EQ(header.grid(), c.grid);
    EXPECT_EQ(header.unavailable(), loaded.unavailable());
    EXPECT_EQ(header.source(), nullptr);
  }
}

// Equal pieces fit every picture; cut lines and rectangles only pictures of
// the size they were drawn on, and the refusal names both sizes.
TEST(DrawnLayout, OtherPicturesTakeItOnlyAtTheDrawnSize) {
  const QSize drawnOn(120, 90);
  const struct {
    kt::split::SplitLayout layout;
    QSize picture;
    std::string refusal;  // empty: taken
  } cases[] = {
      {kt::split::EqualLayout{}, QSize(33, 7), ""},
      {kt::split::LinesLayout{{"x10"}}, drawnOn, ""},
      {kt::split::RectsLayout{}, drawnOn, ""},
      {kt::split::LinesLayout{{"x10"}}, QSize(90, 120),
       "the cut lines were drawn on a picture of 120 x 90 pixels; this one is 90 x 120 pixels"},
      {kt::split::RectsLayout{}, QSize(121, 90),
       "the rectangles were drawn on a picture of 120 x 90 pixels; this one is 121 x 90 pixels"},
  };
  for (const auto& c : cases) {
    const auto layoutFor = kt::split::drawnLayoutFor(c.layout, drawnOn);
    if (c.refusal.empty()) {
      EXPECT_EQ(layoutFor(c.picture).index(), c.layout.index());
      continue;
    }
    try {
      layoutFor(c.picture);
      ADD_FAILURE() << "taken: " << c.refusal;
    } catch (const kt::Error& e) {
      EXPECT_EQ(std::string(e.what()), c.refusal);
    }
  }
}

}  // namespace
