#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <string>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <cstdio>

#include "jpeg/jpeg_encoder.h"
#include "pieces/bmp_writer.h"
#include "pieces/piece_format.h"
#include "platform/error.h"
#include "raster/picture.h"
#include "raster/picture_rows.h"
#include "split/file_output.h"
#include "split_test_support.h"
#include "tests/core/picture_images.h"

using kt::test::toImage;
using kt::test::toPicture;

using kt::raster::Picture;

using kt::jpeg::EJPEG;
using kt::jpeg::encodeJpeg;
using kt::jpeg::TJPEGImage;
using kt::pieces::encodeBmp;
using kt::pieces::LayoutKind;
using kt::pieces::PieceEncoding;
using kt::pieces::PieceFormat;
using kt::pieces::PieceJob;
using kt::pieces::writeBmp;
using kt::raster::PieceRaster;
using kt::raster::RasterKind;

using namespace kt::split;
using namespace kt::split::testing;

namespace {

const QString kConvert = QStringLiteral("/usr/bin/convert");
const QString kCjpeg = QStringLiteral("/usr/bin/cjpeg");
const QString kDjpeg = QStringLiteral("/usr/bin/djpeg");

PieceRaster rasterOf(const Picture& picture) {
  return PieceRaster::cut(kt::raster::WholePicture(picture), 0, 0, picture.width(),
                          picture.height(), RasterKind::Direct24);
}

// Encodes the whole picture as one piece and saves it as a split does.
void savePiece(const Picture& picture, const QString& folder, const QString& baseName,
               Format format, LayoutKind layout) {
  const PieceFormat& f = pieceFormat(format);
  PieceJob job;
  job.width = picture.width();
  job.height = picture.height();
  QByteArray bytes;
  f.encode(kt::raster::WholePicture(picture), job, PieceEncoding{90}, bytes);
  saveFileAtomically(QDir(folder).filePath(baseName + f.extension(layout)), bytes);
}

// A device that takes at most `room` bytes, then writes short.
class ShortDevice : public QIODevice {
 public:
  explicit ShortDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 size) override {
    const qint64 taken = std::min(size, m_room);
    m_room -= taken;
    return taken;
  }

 private:
  qint64 m_room;
};

// The RGB pixels of a PPM file that djpeg wrote (header "P6 w h 255").
QByteArray ppmPixels(const QByteArray& ppm, int& width, int& height) {
  QList<QByteArray> fields;
  qsizetype at = 0;
  while (fields.size() < 4 && at < ppm.size()) {
    while (at < ppm.size() && QChar(ppm[at]).isSpace()) ++at;
    const qsizetype start = at;
    while (at < ppm.size() && !QChar(ppm[at]).isSpace()) ++at;
    fields.append(ppm.mid(start, at - start));
  }
  width = fields.value(1).toInt();
  height = fields.value(2).toInt();
  return ppm.mid(at + 1);
}

}  // namespace

TEST(BmpWriter, WritesThe3By2PieceBottomRowFirst) {
  PieceRaster raster(3, 2, RasterKind::Direct24);
  raster.setPixel(0, 0, 255, 0, 0);
  raster.setPixel(1, 0, 0, 255, 0);
  raster.setPixel(2, 0, 0, 0, 255);
  raster.setPixel(0, 1, 1, 2, 3);
  raster.setPixel(1, 1, 4, 5, 6);
  raster.setPixel(2, 1, 255, 255, 255);

  const unsigned char expected[] = {
      'B', 'M', 78, 0, 0, 0,   // type, file size 54 + 2 rows of 12 bytes
      0, 0, 0, 0,              // reserved
      54, 0, 0, 0,             // pixels at offset 54
      40, 0, 0, 0,             // info header size
      3, 0, 0, 0, 2, 0, 0, 0,  // width 3, height 2 (bottom-up)
      1, 0, 24, 0,             // one plane, 24 bits
      0, 0, 0, 0,              // BI_RGB
      24, 0, 0, 0,             // image size
      0, 0, 0, 0, 0, 0, 0, 0,  // resolution
      0, 0, 0, 0, 0, 0, 0, 0,  // colours used, important colours
      // bottom row: (1,2,3) (4,5,6) white, as blue-green-red, 3 bytes padding
      3, 2, 1, 6, 5, 4, 255, 255, 255, 0, 0, 0,
      // top row: red, green, blue
      0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
  EXPECT_EQ(encodeBmp(raster),
            QByteArray(reinterpret_cast<const char*>(expected), sizeof(expected)));
}

TEST(BmpWriter, EmptyRasterWritesNothing) {
  EXPECT_TRUE(encodeBmp(PieceRaster(0, 5, RasterKind::Direct24)).isEmpty());
  EXPECT_TRUE(encodeBmp(PieceRaster(5, 0, RasterKind::Direct24)).isEmpty());
}

TEST(BmpWriter, ShortWriteFails) {
  const PieceRaster raster = rasterOf(patternPicture(5, 4));
  for (qint64 room : {0, 10, 54, 60}) {
    ShortDevice device(room);
    try {
      writeBmp(raster, device);
      ADD_FAILURE() << "no failure with room for " << room << " bytes";
    } catch (const kt::Error& e) {
      EXPECT_STREQ(e.what(), "Stream write error");
    }
  }
}

// ImageMagick reads our BMP back to exactly the picture's pixels, for widths
// with every kind of row padding and a single row and column.
TEST(BmpWriter, IndependentDecoderReadsThePixels) {
  if (!toolExists(kConvert)) GTEST_SKIP() << "ImageMagick's convert is not installed";
  QTemporaryDir dir;
  for (auto [w, h] : {std::pair{1, 1}, {2, 3}, {3, 2}, {4, 1}, {7, 5}, {1, 6}}) {
    const Picture picture = patternPicture(w, h);
    const QString path = dir.filePath(QStringLiteral("p%1x%2.bmp").arg(w).arg(h));
    saveFileAtomically(path, encodeBmp(rasterOf(picture)));
    int code = 0;
    const QByteArray rgb = runTool(kConvert, {path, "-depth", "8", "rgb:-"}, code);
    ASSERT_EQ(code, 0) << w << "x" << h;
    EXPECT_EQ(rgb, rgbBytes(picture)) << w << "x" << h;
  }
}

// Our JPEG of a piece is byte for byte what libjpeg-turbo's own cjpeg makes
// of the same piece saved as BMP: same settings, same colour order.
TEST(JpegEncoder, MatchesCjpegOfTheSamePiece) {
  if (!toolExists(kCjpeg)) GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) is not installed";
  QTemporaryDir dir;
  const QString bmp = dir.filePath("piece.bmp");
  for (auto [w, h] : {std::pair{37, 23}, {17, 1}, {1, 9}, {64, 48}}) {
    const PieceRaster raster = rasterOf(patternPicture(w, h));
    saveFileAtomically(bmp, encodeBmp(raster));
    for (int quality : {10, 50, 75, 90, 100}) {
      int code = 0;
      const QByteArray expected =
          runTool(kCjpeg, {"-quality", QString::number(quality), "-baseline", bmp}, code);
      ASSERT_EQ(code, 0);
      EXPECT_EQ(encodeJpeg(raster, quality), expected) << w << "x" << h << " quality " << quality;
    }
  }
}

TEST(JpegEncoder, OnlyTheLowEightBitsOfTheQualityCount) {
  const PieceRaster raster = rasterOf(patternPicture(16, 16));
  EXPECT_EQ(encodeJpeg(raster, 256 + 44), encodeJpeg(raster, 44));
  // 0 is taken as 1, and 255 as 100.
  EXPECT_EQ(encodeJpeg(raster, 256), encodeJpeg(raster, 1));
  EXPECT_EQ(encodeJpeg(raster, 255), encodeJpeg(raster, 100));
}

TEST(JpegEncoder, PureColoursKeepTheirChannels) {
  if (!toolExists(kDjpeg)) GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is not installed";
  QTemporaryDir dir;
  const QString path = dir.filePath("c.jpg");
  for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}) {
    Picture picture(16, 16, Picture::Format::Rgb32);
    picture.fill(colour);
    ASSERT_TRUE(writeFile(path, encodeJpeg(rasterOf(picture), 100)));
    int code = 0;
    const QByteArray ppm = runTool(kDjpeg, {"-ppm", path}, code);
    ASSERT_EQ(code, 0);
    int w = 0;
    int h = 0;
    const QByteArray pixels = ppmPixels(ppm, w, h);
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h, 16);
    const int channel = qRed(colour) ? 0 : qGreen(colour) ? 1 : 2;
    for (int i = 0; i < 3; ++i) {
      const int value = static_cast<unsigned char>(pixels[i]);
      if (i == channel) {
        EXPECT_GE(value, 250) << "channel " << i;
      } else {
        EXPECT_LE(value, 5) << "channel " << i;
      }
    }
  }
}

TEST(JpegEncoder, EmptyRasterGivesEmptyStreamAndFile) {
  EXPECT_TRUE(encodeJpeg(PieceRaster(0, 3, RasterKind::Direct24), 90).isEmpty());
  QTemporaryDir dir;
  const QString path = dir.filePath("e.jpg");
  ASSERT_TRUE(writeFile(path, "old"));
  const PieceRaster empty(4, 0, RasterKind::Direct24);
  TJPEGImage jpeg;
  jpeg.assign(empty);
  saveFileAtomically(path, jpeg.compressedStream());
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(QFileInfo(path).size(), 0);
}

// A fatal library error ("image too big") is raised with the library's code,
// and the earlier file of that name stays whole, with no temporary file left.
TEST(JpegEncoder, LibraryErrorLeavesEarlierFileInPlace) {
  QTemporaryDir dir;
  const QString path = dir.filePath("p.jpg");
  savePiece(patternPicture(8, 8), dir.path(), "p", Format::Jpeg, LayoutKind::EqualPieces);
  const QByteArray before = readFile(path);
  ASSERT_FALSE(before.isEmpty());

  Picture tooWide(JPEG_MAX_DIMENSION + 1, 1, Picture::Format::Rgb32);
  tooWide.fill(0xFFFFFFFFu);
  try {
    savePiece(tooWide, dir.path(), "p", Format::Jpeg, LayoutKind::EqualPieces);
    ADD_FAILURE() << "no JPEG error";
  } catch (const EJPEG& e) {
    EXPECT_EQ(std::string(e.what()), "JPEG error #" + std::to_string(JERR_IMAGE_TOO_BIG));
  }
  EXPECT_EQ(readFile(path), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"p.jpg"});
}

TEST(PieceFiles, UncreatableFileIsNamed) {
  QTemporaryDir dir;
  // A folder standing where the piece file should go.
  ASSERT_TRUE(QDir(dir.path()).mkdir("p.bmp"));
  try {
    savePiece(patternPicture(2, 2), dir.path(), "p", Format::Bmp, LayoutKind::EqualPieces);
    ADD_FAILURE() << "no failure";
  } catch (const kt::Error& e) {
    EXPECT_EQ(
        std::string(e.what()),
        "Cannot create file " + QDir::toNativeSeparators(dir.filePath("p.bmp")).toStdString());
  }
}

TEST(PieceFiles, ExtensionsFollowFormatAndLayout) {
  EXPECT_EQ(pieceExtension(Format::Jpeg, LayoutKind::EqualPieces), ".jpg");
  EXPECT_EQ(pieceExtension(Format::Bmp, LayoutKind::CustomLines), ".bmp");
  EXPECT_EQ(pieceExtension(Format::Gif, LayoutKind::EqualPieces), ".GIF");
  EXPECT_EQ(pieceExtension(Format::Gif, LayoutKind::CustomLines), ".GIF");
  EXPECT_EQ(pieceExtension(Format::Gif, LayoutKind::CustomPieces), ".gif");
  EXPECT_EQ(pieceExtension(Format::Jpeg, LayoutKind::CustomPieces), ".jpg");
}

// Pieces read straight from the picture's rows are the pieces cut into a
// raster first, byte for byte: at the edges, one pixel wide or high, and
// from a picture with an alpha channel (which is ignored). The buffer they
// go into is reused from piece to piece and holds nothing of the last one.
TEST(PieceEncoders, PictureRowsGiveTheRasterBytes) {
  const Picture rgb = patternPicture(37, 23);
  const Picture argb = toPicture(toImage(rgb).convertToFormat(QImage::Format_ARGB32));
  const QRect areas[] = {QRect(0, 0, 37, 23), QRect(0, 0, 1, 1),   QRect(36, 0, 1, 23),
                         QRect(0, 22, 37, 1), QRect(11, 5, 13, 7), QRect(30, 16, 7, 7)};
  QByteArray reused;
  for (const kt::raster::WholePicture& picture :
       {kt::raster::WholePicture(rgb), kt::raster::WholePicture(toPicture(argb))}) {
    for (const QRect& area : areas) {
      SCOPED_TRACE(::testing::Message()
                   << area.x() << "," << area.y() << " " << area.width() << "x" << area.height());
      const PieceRaster raster = PieceRaster::cut(picture, area.x(), area.y(), area.width(),
                                                  area.height(), RasterKind::Direct24);
      for (int quality : {10, 75, 100}) {
        encodeJpeg(picture, area, quality, reused);
        EXPECT_EQ(reused, encodeJpeg(raster, quality)) << quality;
      }
      encodeBmp(picture, area, reused);
      EXPECT_EQ(reused, encodeBmp(raster));
    }
  }
  const kt::raster::WholePicture rows(rgb);
  encodeJpeg(rows, QRect(3, 3, 0, 5), 75, reused);
  EXPECT_TRUE(reused.isEmpty());
  encodeBmp(rows, QRect(0, 0, 37, 23), reused);
  encodeBmp(rows, QRect(3, 3, 5, 0), reused);
  EXPECT_TRUE(reused.isEmpty());
}

// A save replaces the file in one step through a temporary file that does
// not stay behind; a replaced file keeps its permissions.
TEST(PieceFiles, SaveReplacesTheFileWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("p.jpg");
  saveFileAtomically(path, "first");
  EXPECT_EQ(readFile(path), "first");
  EXPECT_TRUE(QFile::permissions(path) & QFileDevice::WriteOwner);

  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  saveFileAtomically(path, "second");
  EXPECT_EQ(readFile(path), "second");
  // Owner, group and others; the bits for the current user depend on who
  // runs the test.
  const QFileDevice::Permissions notUser(0x7077);
  EXPECT_EQ(QFile::permissions(path) & notUser, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"p.jpg"});
}

// A placed piece with a free name is there at once and goes again unless
// committed; one whose name is taken leaves the earlier file as it was
// until the commit replaces it.
TEST(PieceFiles, PlacedPieceIsThereAtOnceAndGoesUnlessCommitted) {
  struct Case {
    const char* what;
    const char* earlier;  // the file there before, or null
    bool commit;
    const char* during;  // the file while the piece is staged, or null for none
    const char* after;   // the file afterwards, or null for none
  };
  const Case cases[] = {
      {"new, committed", nullptr, true, "new", "new"},
      {"new, dropped", nullptr, false, "new", nullptr},
      {"taken, committed", "old", true, "old", "new"},
      {"taken, dropped", "old", false, "old", "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = dir.filePath("p.jpg");
    if (c.earlier != nullptr) {
      ASSERT_TRUE(writeFile(path, c.earlier));
    }
    {
      StagedFile piece(path, "new", StagedFile::Way::Placed);
      EXPECT_EQ(QFileInfo::exists(path), c.during != nullptr);
      if (c.during != nullptr) {
        EXPECT_EQ(readFile(path), c.during);
      }
      if (c.commit) piece.commit();
    }
    EXPECT_EQ(QFileInfo::exists(path), c.after != nullptr);
    if (c.after != nullptr) {
      EXPECT_EQ(readFile(path), c.after);
    }
    // No temporary file stays behind.
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
        c.after != nullptr ? 1 : 0);
  }
}

// A read-only file is not replaced.
TEST(PieceFiles, ReadOnlyFileIsNotReplaced) {
  QTemporaryDir dir;
  const QString path = dir.filePath("p.jpg");
  ASSERT_TRUE(writeFile(path, "kept"));
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));
  if (QFileInfo(path).isWritable()) GTEST_SKIP() << "read-only files are writable for this user";
  try {
    saveFileAtomically(path, "new");
    ADD_FAILURE() << "a read-only file was replaced";
  } catch (const kt::Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file " + QDir::toNativeSeparators(path).toStdString());
  }
  EXPECT_EQ(readFile(path), "kept");
}
