#include "picture/picture_loader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "picture/bmp_reader.h"
#include "picture/picture_reading.h"
#include "platform/error.h"
#include "raster/picture.h"
#include "tests/core/picture_fixture.h"
#include "tests/core/picture_images.h"

using kt::test::toImage;
using kt::test::toPicture;

using kt::raster::Picture;

namespace {

using kt::picture::loadPicture;
using kt::test::fPicture;
using kt::test::pictureDifference;
using kt::test::picturePath;

// The message of the kt::Error that loading throws; empty when it loads.
std::string loadError(const QString& path) {
  try {
    loadPicture(path);
  } catch (const kt::Error& e) {
    return e.what();
  }
  return {};
}

TEST(PictureNames, ExtensionFromLastDotNameCutAtFirstOccurrence) {
  struct Case {
    const char* path;
    const char* ext;
    const char* name;
  };
  const Case cases[] = {
      {"x.bmp.bmp", ".bmp", "x"},
      {"x.bmpx.bmp", ".bmp", "x"},  // cut at the first ".bmp", inside "bmpx"
      {"x.BMP.bmp", ".bmp", "x.BMP"},
      {"pictures/PHOTO.JPG", ".JPG", "PHOTO"},
      {"a.b/c.d.jpeg", ".jpeg", "c.d"},
      {"release.v2/readme", "", "readme"},  // no extension: the whole name
      {"name.", ".", "name"},
      {".bmp", ".bmp", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kt::picture::pictureExtension(c.path), c.ext) << c.path;
    EXPECT_EQ(kt::picture::pictureName(c.path), c.name) << c.path;
  }
}

TEST(PictureNames, JpegByExtensionInAnyCase) {
  for (const char* ext : {".jpg", ".JPG", ".jpeg", ".JpEg"})
    EXPECT_TRUE(kt::picture::isJpegExtension(ext)) << ext;
  for (const char* ext : {"", ".bmp", ".jpe", ".jfif", ".jpg2", "jpg"})
    EXPECT_FALSE(kt::picture::isJpegExtension(ext)) << ext;
}

// Every bitmap form of the "F" written by other programs comes out as the same picture: no flip, no
// mirror, no red-blue swap.
TEST(PictureLoader, BitmapFormsGiveTheSamePicture) {
  const char* files[] = {"f-1.bmp",      "f-4.bmp",      "f-8.bmp",    "f-rle8.bmp",
                         "f-os2-4.bmp",  "f-os2-24.bmp", "f-24.bmp",   "f-32.bmp",
                         "f-565-v5.bmp", "f-555-v5.bmp", "f-32-v5.bmp"};
  for (const char* file : files) {
    const std::string error = loadError(picturePath(file));
    EXPECT_EQ(error, "") << file;
    if (!error.empty()) continue;
    const Picture image = kt::picture::readBmpFile(picturePath(file));
    EXPECT_EQ(pictureDifference(image, fPicture()), "") << file;
  }
}

// Our decoder and djpeg use the same library with the same settings, so the
// pixels must match exactly.
TEST(PictureLoader, JpegMatchesLibjpegsOwnDecoding) {
  for (const char* base : {"f", "f-grey"}) {
    const QString stem = QLatin1String(base);
    const auto jpeg = loadPicture(picturePath(base) + ".jpg");
    const auto reference = loadPicture(picturePath(base) + ".djpeg.bmp");
    EXPECT_EQ(pictureDifference(jpeg.image, reference.image), "") << base;
    EXPECT_EQ(jpeg.name, stem);
    EXPECT_EQ(jpeg.ext, ".jpg");
  }
}

TEST(PictureLoader, CmykJpegComesOutInRgb) {
  const Picture image = loadPicture(picturePath("f-cmyk.jpg")).image;
  ASSERT_EQ(image.size(), QSize(13, 9));
  ASSERT_EQ(image.format(), Picture::Format::Rgb32);
  // The edges blur a little in JPEG; the inside of each area keeps its colour.
  for (QPoint p : {QPoint(0, 0), QPoint(12, 8), QPoint(10, 6)}) {
    const QRgb c = image.pixel(p);
    EXPECT_TRUE(qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60) << p.x() << "," << p.y();
  }
  const QRgb stem = image.pixel(3, 6);
  EXPECT_TRUE(qRed(stem) > 200 && qBlue(stem) < 60 && qGreen(stem) < 60);
}

// The extension alone decides the reader, in any letter case.
TEST(PictureLoader, ExtensionChoosesTheReader) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* source;
    const char* copyName;
    const char* name;
    const char* ext;
    const char* error;  // nullptr: loads as the "F"
  };
  const Case cases[] = {
      {"f.jpg", "PHOTO.JPG", "PHOTO", ".JPG", nullptr},
      {"f.jpg", "photo.Jpeg", "photo", ".Jpeg", nullptr},
      {"f-24.bmp", "x.bmp.bmp", "x", ".bmp", nullptr},
      {"f-24.bmp", "noextension", "noextension", "", nullptr},
      {"f-24.bmp", "drawing.wmf", "drawing", ".wmf", nullptr},
      {"f.jpg", "photo.bmp", "", "", "Bitmap image is not valid"},
      {"f.jpg", "photo.emf", "", "", "Bitmap image is not valid"},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(c.copyName);
    ASSERT_TRUE(QFile::copy(picturePath(c.source), path));
    if (c.error != nullptr) {
      EXPECT_EQ(loadError(path), c.error) << c.copyName;
      continue;
    }
    const auto loaded = loadPicture(path);
    EXPECT_EQ(loaded.name, c.name);
    EXPECT_EQ(loaded.ext, c.ext);
    const QImage want = QString::fromLatin1(c.source).endsWith(u".jpg")
                            ? toImage(loadPicture(picturePath("f.djpeg.bmp")).image)
                            : fPicture();
    EXPECT_EQ(pictureDifference(loaded.image, want), "") << c.copyName;
  }
}

TEST(PictureLoader, BadJpegNamesTheFileAndTheLibrarysMessage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile jpegFile(picturePath("f.jpg"));
  ASSERT_TRUE(jpegFile.open(QIODevice::ReadOnly));
  const QByteArray jpeg = jpegFile.readAll();
  QFile bmpFile(picturePath("f-24.bmp"));
  ASSERT_TRUE(bmpFile.open(QIODevice::ReadOnly));
  QByteArray zeroWidth = jpeg;
  const qsizetype sof = zeroWidth.indexOf("\xFF\xC0");
  ASSERT_GT(sof, 0);
  zeroWidth[sof + 7] = 0;  // the frame's width, high and low byte
  zeroWidth[sof + 8] = 0;

  struct Case {
    const char* file;
    QByteArray bytes;
    const char* libraryText;
  };
  const Case cases[] = {
      {"empty.jpg", QByteArray(), "Empty input file"},
      {"bitmap.jpg", bmpFile.readAll(), "Not a JPEG file: starts with 0x42 0x4d"},
      {"header-only.jpg", jpeg.left(2), "JPEG datastream contains no image"},
      {"zero-width.jpg", zeroWidth, "Empty JPEG image (DNL not supported)"},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(c.file);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.bytes);
    out.close();
    EXPECT_EQ(loadError(path),
              "Cannot read JPEG file \"" + path.toStdString() + "\": " + c.libraryText);
  }
}

// A file cut short in its compressed data still loads: libjpeg fills the
// missing rows, as every viewer shows such a file.
TEST(PictureLoader, TruncatedJpegDataLoads) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile in(picturePath("f.jpg"));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray jpeg = in.readAll();
  QFile out(dir.filePath("cut.jpg"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(jpeg.left(jpeg.size() - 40));
  out.close();
  const Picture image = loadPicture(out.fileName()).image;
  EXPECT_EQ(image.size(), QSize(13, 9));
}

// The demo splits the bundled sample picture.
TEST(PictureLoader, BundledSampleLoads) {
  const auto sample = loadPicture(QStringLiteral(KT_TEST_DATA_DIR "/../../app/sample/sample.jpg"));
  EXPECT_EQ(sample.image.size(), QSize(640, 480));
  EXPECT_EQ(sample.name, "sample");
}

TEST(PictureLoader, MissingFileIsNamed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"gone.bmp", "gone.jpg"}) {
    const QString path = dir.filePath(name);
    EXPECT_EQ(loadError(path),
              "Cannot open file \"" + path.toStdString() + "\". No such file or directory");
  }
  EXPECT_EQ(loadError(dir.path()).rfind("Cannot open file \"" + dir.path().toStdString(), 0), 0u);
}

}  // namespace

namespace {

using kt::picture::PictureReading;

std::string readingError(const QString& path) {
  try {
    PictureReading reading(path);
    reading.waitForAll();
  } catch (const kt::Error& e) {
    return e.what();
  }
  return {};
}

}  // namespace

// A picture read in the background is the picture loaded at once, and
// every row is there once the reading is done.
TEST(PictureReading, GivesTheLoadedPicture) {
  for (const QString& path :
       {picturePath("f.jpg"), picturePath("f-cmyk.jpg"), picturePath("f-24.bmp"),
        QStringLiteral(KT_TEST_DATA_DIR "/../../app/sample/sample.jpg")}) {
    PictureReading reading(path);
    const kt::picture::LoadedPicture loaded = loadPicture(path);
    EXPECT_EQ(reading.picture().image.size(), loaded.image.size()) << path.toStdString();
    reading.waitForAll();
    EXPECT_EQ(reading.rowsReady(), reading.rowCount());
    EXPECT_EQ(pictureDifference(reading.picture().image, loaded.image), "") << path.toStdString();
    EXPECT_EQ(reading.picture().name, loaded.name);
    EXPECT_EQ(reading.picture().ext, loaded.ext);
  }
}

// A file that fails before its picture is made fails at once, with the
// loader's message; one that fails further in fails when its rows are
// asked for. Either way the message is the loader's.
TEST(PictureReading, FailuresAreTheLoadersFailures) {
  QTemporaryDir dir;
  QFile in(QStringLiteral(KT_TEST_DATA_DIR "/../../app/sample/sample.jpg"));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray jpeg = in.readAll();
  // The compressed data broken off halfway by a marker of a bogus length.
  QByteArray broken = jpeg.left(jpeg.size() / 2);
  broken.append("\xFF\xC4\x00\x03\x00\xFF\xD9", 7);
  const struct {
    const char* name;
    QByteArray bytes;
  } files[] = {{"header-only.jpg", jpeg.left(2)}, {"broken.jpg", broken}};
  for (const auto& f : files) {
    const QString path = dir.filePath(f.name);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(f.bytes);
    out.close();
    const std::string loaderError = loadError(path);
    EXPECT_NE(loaderError, "") << f.name;
    EXPECT_EQ(readingError(path), loaderError) << f.name;
  }
  PictureReading reading(dir.filePath("broken.jpg"));
  EXPECT_EQ(reading.picture().image.size(), QSize(640, 480));
  EXPECT_THROW(reading.waitForAll(), kt::Error);
  EXPECT_THROW(reading.rowsReady(), kt::Error);
}
