// Turning pictures upright and converting their colours to sRGB, judged by
// independent tools: ImageMagick's -auto-orient for the EXIF orientation,
// LittleCMS's tificc for the colours, jpegtran for the same picture without
// its metadata. The fixtures are made at test time with Pillow.
#include "picture/picture_adjust.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTransform>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "jpeg/jpeg_reader.h"
#include "picture/picture_loader.h"
#include "picture/picture_reading.h"
#include "split_test_support.h"
#include "test_profiles.h"
#include "tests/core/picture_images.h"

using kt::test::toImage;
using kt::test::toPicture;

using kt::jpeg::readJpegFile;
using kt::picture::AdjustOptions;
using kt::picture::ColourConversion;
using kt::picture::exifOrientation;
using kt::picture::LoadedPicture;
using kt::picture::orientPicture;
using kt::picture::pictureName;
using kt::picture::PictureReading;

using namespace kt::workspace;
using kt::split::testing::readFile;
using kt::split::testing::runTool;
using kt::split::testing::toolExists;
using kt::split::testing::writeFile;
using kt::test::adobeRgbProfile;
using kt::test::profileBytes;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kConvert = QStringLiteral("/usr/bin/convert");
const QString kJpegtran = QStringLiteral("/usr/bin/jpegtran");
const QString kTificc = QStringLiteral("/usr/bin/tificc");

// Writes a JPEG of a picture with gradients, a dark corner and a hue sweep
// (so turns, flips and colour changes all show), with the EXIF orientation
// and the colour profile given ("-" for none).
const char* const kMakeJpeg = R"(
import sys
from PIL import Image
out, width, height, orientation, profile = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
im = Image.new("HSV", (width, height))
px = im.load()
for y in range(height):
    for x in range(width):
        px[x, y] = (x * 255 // width, 255 - y * 200 // height, 255 - (x + y) % 90)
im = im.convert("RGB")
px = im.load()
for y in range(height // 4):
    for x in range(width // 5):
        px[x, y] = (10, 20, 30)
options = {"quality": 92}
if orientation:
    exif = Image.Exif()
    exif[0x0112] = orientation
    options["exif"] = exif.tobytes()
if profile != "-":
    options["icc_profile"] = open(profile, "rb").read()
im.save(out, "JPEG", **options)
)";

// Decodes a JPEG with Pillow into an uncompressed TIFF, for tificc.
const char* const kJpegToTiff = R"(
import sys
from PIL import Image
Image.open(sys.argv[1]).convert("RGB").save(sys.argv[2], "TIFF")
)";

const char* const kTiffToPng = R"(
import sys
from PIL import Image
Image.open(sys.argv[1]).convert("RGB").save(sys.argv[2], "PNG")
)";

bool haveTools() {
  return toolExists(kPython) && toolExists(kConvert) && toolExists(kJpegtran) &&
         toolExists(kTificc);
}

bool python(const char* script, const QStringList& args) {
  int code = -1;
  runTool(kPython, QStringList{QStringLiteral("-c"), QString::fromLatin1(script)} + args, code);
  return code == 0;
}

bool makeJpeg(const QString& out, int width, int height, int orientation,
              const QString& profile = QStringLiteral("-")) {
  return python(kMakeJpeg, {out, QString::number(width), QString::number(height),
                            QString::number(orientation), profile});
}

// The same JPEG data without EXIF block and profile.
bool stripped(const QString& in, const QString& out) {
  int code = -1;
  runTool(kJpegtran,
          {QStringLiteral("-copy"), QStringLiteral("none"), QStringLiteral("-outfile"), out, in},
          code);
  return code == 0;
}

// The other wide-gamut space photos come in (beside adobeRgbProfile).
QByteArray displayP3Profile() {
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
  const cmsFloat64Number srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  QByteArray bytes = profileBytes(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(curve);
  return bytes;
}

QByteArray srgbProfile() { return profileBytes(cmsCreate_sRGBProfile()); }

QByteArray greyProfile() {
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  QByteArray bytes = profileBytes(cmsCreateGrayProfile(cmsD50_xyY(), gamma));
  cmsFreeToneCurve(gamma);
  return bytes;
}

QImage upright(const QString& jpeg, const QString& bmp) {
  int code = -1;
  runTool(kConvert, {jpeg, QStringLiteral("-auto-orient"), QStringLiteral("BMP3:") + bmp}, code);
  return code == 0 ? QImage(bmp).convertToFormat(QImage::Format_RGB32) : QImage();
}

// The picture as the split takes it: read whole, and read on a thread with
// its rows arriving. Both must agree.
QImage loadBothWays(const QString& file, const AdjustOptions& options, QString* warning = nullptr) {
  const LoadedPicture loaded = loadPicture(file, {}, options);
  PictureReading reading(file, {}, false, options);
  reading.waitForAll();
  EXPECT_EQ(reading.picture().image, loaded.image) << file.toStdString();
  EXPECT_EQ(reading.warning(), loaded.warning);
  if (warning != nullptr) *warning = loaded.warning;
  return toImage(loaded.image);
}

// The BMP pieces tilvara-split cuts from a picture, in file name order;
// empty when it fails.
QList<QByteArray> splitBmp(const QString& picture, const QString& piece, const QString& out,
                           const QStringList& more = {}) {
  QDir().mkpath(out);
  int code = -1;
  runTool(QStringLiteral(KT_TILVARA_SPLIT),
          QStringList{QStringLiteral("--quiet"), QStringLiteral("--format"), QStringLiteral("bmp"),
                      QStringLiteral("--piece"), piece, QStringLiteral("--out"), out} +
              more + QStringList{picture},
          code);
  QList<QByteArray> pieces;
  if (code != 0) return pieces;
  const QDir folder(out + u'/' + pictureName(picture));
  for (const QString& name : folder.entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name)) {
    pieces << readFile(folder.filePath(name));
  }
  return pieces;
}

int largestDifference(const QImage& a, const QImage& b) {
  int most = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                       std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return most;
}

}  // namespace

// Each EXIF orientation turns the picture as ImageMagick's -auto-orient
// does; the sizes (70 x 45, not a multiple of the turning's blocks) swap
// for 5 to 8.
TEST(PictureAdjust, OrientationsMatchAutoOrient) {
  if (!haveTools()) GTEST_SKIP() << "Pillow, ImageMagick, jpegtran or tificc missing";
  QTemporaryDir dir;
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const QString jpeg = dir.filePath(QStringLiteral("o%1.jpg").arg(orientation));
    ASSERT_TRUE(makeJpeg(jpeg, 70, 45, orientation));
    const QImage expected = upright(jpeg, dir.filePath(QStringLiteral("o%1.bmp").arg(orientation)));
    ASSERT_FALSE(expected.isNull());
    const QImage ours = loadBothWays(jpeg, {});
    EXPECT_EQ(ours.size(), orientation >= 5 ? QSize(45, 70) : QSize(70, 45));
    EXPECT_EQ(ours, expected);
    // tilvara-split cuts the JPEG as it cuts the upright bitmap.
    const QString piece = orientation >= 5 ? QStringLiteral("15x35") : QStringLiteral("35x15");
    EXPECT_EQ(splitBmp(jpeg, piece, dir.filePath(QStringLiteral("j%1").arg(orientation))),
              splitBmp(dir.filePath(QStringLiteral("o%1.bmp").arg(orientation)), piece,
                       dir.filePath(QStringLiteral("b%1").arg(orientation))));
    // Off, the picture is the one stored, as the file without EXIF gives it.
    const QString plain = dir.filePath(QStringLiteral("p%1.jpg").arg(orientation));
    ASSERT_TRUE(stripped(jpeg, plain));
    EXPECT_EQ(loadBothWays(jpeg, {.orient = false}), loadBothWays(plain, {}));
  }
}

// The turning itself against Qt's own transformations, on sizes around the
// turning's block size, and on one large enough to be turned in bands on
// several threads.
TEST(PictureAdjust, OrientPictureTable) {
  for (const QSize size : {QSize(67, 33), QSize(1031, 1029)}) {
    SCOPED_TRACE(size.width());
    const QImage picture = toImage(kt::split::testing::patternPicture(size.width(), size.height()));
    const auto mirrored = [](const QImage& image) { return image.mirrored(true, false); };
    const QImage right = picture.transformed(QTransform().rotate(90));
    const QImage left = picture.transformed(QTransform().rotate(-90));
    const QImage expected[9] = {picture,
                                picture,
                                mirrored(picture),
                                picture.mirrored(true, true),
                                picture.mirrored(false, true),
                                mirrored(right),
                                right,
                                mirrored(left),
                                left};
    for (int orientation = 0; orientation <= 9; ++orientation) {
      SCOPED_TRACE(orientation);
      const QImage turned = toImage(orientPicture(toPicture(picture), orientation));
      EXPECT_TRUE(turned == expected[orientation >= 1 && orientation <= 8 ? orientation : 0]);
    }
  }
}

// The orientation tag read from EXIF blocks as JPEG, PNG and WebP hold
// them; anything unreadable counts as upright.
TEST(PictureAdjust, ExifOrientationTable) {
  // A TIFF structure with one entry in its first directory.
  const auto tiff = [](bool bigEndian, uint16_t tag, uint16_t type, uint16_t value) {
    QByteArray b;
    const auto put16 = [&](uint16_t v) {
      b.append(static_cast<char>(bigEndian ? v >> 8 : v & 0xFF));
      b.append(static_cast<char>(bigEndian ? v & 0xFF : v >> 8));
    };
    const auto put32 = [&](uint32_t v) {
      if (bigEndian) {
        put16(static_cast<uint16_t>(v >> 16));
        put16(static_cast<uint16_t>(v));
      } else {
        put16(static_cast<uint16_t>(v));
        put16(static_cast<uint16_t>(v >> 16));
      }
    };
    b.append(bigEndian ? "MM" : "II");
    put16(42);
    put32(8);
    put16(1);
    put16(tag);
    put16(type);
    put32(1);
    put16(value);
    put16(0);
    put32(0);
    return b;
  };
  const QByteArray header("Exif\0\0", 6);
  const struct {
    QByteArray exif;
    int orientation;
  } cases[] = {
      {header + tiff(false, 0x0112, 3, 6), 6},
      {header + tiff(true, 0x0112, 3, 8), 8},
      {tiff(false, 0x0112, 3, 3), 3},           // PNG and WebP: no "Exif" header
      {header + tiff(false, 0x0112, 3, 9), 1},  // out of range
      {header + tiff(false, 0x0112, 3, 0), 1},
      {header + tiff(false, 0x0112, 4, 6), 1},  // not a short
      {header + tiff(false, 0x0110, 3, 6), 1},  // another tag
      {(header + tiff(false, 0x0112, 3, 6)).left(16), 1},
      {QByteArray(), 1},
      {QByteArray(300, '\xff'), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exifOrientation(c.exif), c.orientation) << c.exif.toHex().toStdString();
  }
}

// Which profiles lead to a conversion: none for sRGB (however it is made),
// grey or none; a warning, and no conversion, for one that cannot be used.
TEST(PictureAdjust, ProfilesThatConvert) {
  QByteArray damaged = adobeRgbProfile();
  damaged.truncate(200);
  const struct {
    const char* name;
    QByteArray icc;
    bool active;
    bool warns;
  } cases[] = {
      {"none", QByteArray(), false, false},
      {"sRGB", srgbProfile(), false, false},
      {"grey", greyProfile(), false, false},
      {"Adobe RGB", adobeRgbProfile(), true, false},
      {"Display P3", displayP3Profile(), true, false},
      {"cut short", damaged, false, true},
      {"not a profile", QByteArray(500, 'x'), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ColourConversion conversion(c.icc, QStringLiteral("x.jpg"));
    EXPECT_EQ(conversion.active(), c.active);
    EXPECT_EQ(conversion.warning().isEmpty(), !c.warns);
    if (c.warns) {
      EXPECT_TRUE(conversion.warning().startsWith(
          QStringLiteral("The colour profile of \"x.jpg\" cannot be used (")))
          << conversion.warning().toStdString();
    }
  }
}

// A wide-gamut JPEG comes out as tificc converts its decoded pixels to sRGB;
// with --keep-colors or the option off it is the file without its profile.
TEST(PictureAdjust, WideGamutConvertedLikeTificc) {
  if (!haveTools()) GTEST_SKIP() << "Pillow, ImageMagick, jpegtran or tificc missing";
  QTemporaryDir dir;
  const struct {
    const char* name;
    QByteArray icc;
  } cases[] = {{"adobe", adobeRgbProfile()},
               {"adobe-in-three-markers", adobeRgbProfile(true)},
               {"p3", displayP3Profile()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString base = dir.filePath(QString::fromLatin1(c.name));
    ASSERT_TRUE(writeFile(base + QStringLiteral(".icc"), c.icc));
    ASSERT_TRUE(makeJpeg(base + QStringLiteral(".jpg"), 96, 64, 0, base + QStringLiteral(".icc")));
    ASSERT_TRUE(
        python(kJpegToTiff, {base + QStringLiteral(".jpg"), base + QStringLiteral(".tif")}));
    int code = -1;
    runTool(kTificc,
            {QStringLiteral("-i") + base + QStringLiteral(".icc"), QStringLiteral("-t1"),
             base + QStringLiteral(".tif"), base + QStringLiteral("-srgb.tif")},
            code);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(python(kTiffToPng,
                       {base + QStringLiteral("-srgb.tif"), base + QStringLiteral("-srgb.png")}));
    const QImage expected =
        QImage(base + QStringLiteral("-srgb.png")).convertToFormat(QImage::Format_RGB32);
    const QImage ours = loadBothWays(base + QStringLiteral(".jpg"), {});
    ASSERT_EQ(ours.size(), expected.size());
    EXPECT_LE(largestDifference(ours, expected), 2);

    ASSERT_TRUE(stripped(base + QStringLiteral(".jpg"), base + QStringLiteral("-plain.jpg")));
    const QImage plain = loadBothWays(base + QStringLiteral("-plain.jpg"), {});
    EXPECT_GT(largestDifference(ours, plain), 10);  // the conversion shows
    EXPECT_EQ(loadBothWays(base + QStringLiteral(".jpg"), {.convertColors = false}), plain);
  }
}

// sRGB and grey profiles leave the pixels byte for byte; a damaged profile
// leaves them too and warns, naming the file.
TEST(PictureAdjust, ProfilesThatLeaveThePixels) {
  if (!haveTools()) GTEST_SKIP() << "Pillow, ImageMagick, jpegtran or tificc missing";
  QTemporaryDir dir;
  QByteArray damaged = displayP3Profile();
  damaged[40] = 'x';  // the header's colour space signature
  damaged.truncate(300);
  const struct {
    const char* name;
    QByteArray icc;
    bool warns;
  } cases[] = {
      {"srgb", srgbProfile(), false}, {"grey", greyProfile(), false}, {"damaged", damaged, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString base = dir.filePath(QString::fromLatin1(c.name));
    ASSERT_TRUE(writeFile(base + QStringLiteral(".icc"), c.icc));
    ASSERT_TRUE(makeJpeg(base + QStringLiteral(".jpg"), 40, 30, 0, base + QStringLiteral(".icc")));
    ASSERT_TRUE(stripped(base + QStringLiteral(".jpg"), base + QStringLiteral("-plain.jpg")));
    QString warning;
    const QImage ours = loadBothWays(base + QStringLiteral(".jpg"), {}, &warning);
    EXPECT_EQ(ours, toImage(readJpegFile(base + QStringLiteral("-plain.jpg"))));
    EXPECT_EQ(warning.isEmpty(), !c.warns) << warning.toStdString();
    if (c.warns) {
      EXPECT_TRUE(warning.contains(base + QStringLiteral(".jpg")));
    }
  }
}

// tilvara-split's switches: --no-orientation cuts the picture as stored,
// --keep-colors with the colours as stored.
TEST(PictureAdjust, SplitSwitches) {
  if (!haveTools()) GTEST_SKIP() << "Pillow, ImageMagick, jpegtran or tificc missing";
  QTemporaryDir dir;
  const QString turned = dir.filePath(QStringLiteral("turned.jpg"));
  const QString wide = dir.filePath(QStringLiteral("wide.jpg"));
  const QString icc = dir.filePath(QStringLiteral("p3.icc"));
  ASSERT_TRUE(makeJpeg(turned, 60, 40, 6));
  ASSERT_TRUE(writeFile(icc, displayP3Profile()));
  ASSERT_TRUE(makeJpeg(wide, 60, 40, 0, icc));
  const QString plainTurned = dir.filePath(QStringLiteral("p1/turned.jpg"));
  const QString plainWide = dir.filePath(QStringLiteral("p2/wide.jpg"));
  QDir().mkpath(dir.filePath(QStringLiteral("p1")));
  QDir().mkpath(dir.filePath(QStringLiteral("p2")));
  ASSERT_TRUE(stripped(turned, plainTurned));
  ASSERT_TRUE(stripped(wide, plainWide));

  const auto out = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
  // Turned upright, 40 x 60: 20 x 60 pieces fit, 30 x 40 ones do not.
  EXPECT_EQ(splitBmp(turned, QStringLiteral("20x60"), out("a")).size(), 2);
  EXPECT_TRUE(splitBmp(turned, QStringLiteral("30x40"), out("b")).isEmpty());
  const QList<QByteArray> asStored =
      splitBmp(turned, QStringLiteral("30x40"), out("c"), {QStringLiteral("--no-orientation")});
  EXPECT_EQ(asStored.size(), 2);
  EXPECT_EQ(asStored, splitBmp(plainTurned, QStringLiteral("30x40"), out("d")));

  const QList<QByteArray> kept =
      splitBmp(wide, QStringLiteral("30x40"), out("e"), {QStringLiteral("--keep-colors")});
  EXPECT_EQ(kept.size(), 2);
  EXPECT_EQ(kept, splitBmp(plainWide, QStringLiteral("30x40"), out("f")));
  EXPECT_NE(kept, splitBmp(wide, QStringLiteral("30x40"), out("g")));
}
