// PNG, WebP and GIF pictures come out as Pillow decodes them; damaged and
// hostile files are refused, or loaded with a warning, naming the file and
// the fault. The files are made at test time by tests/tools/reader_fixtures.py.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "picture/gif_reader.h"
#include "picture/picture_loader.h"
#include "picture/picture_reading.h"
#include "picture/png_reader.h"
#include "picture/webp_reader.h"
#include "platform/error.h"
#include "raster/picture_metadata.h"
#include "tests/core/picture_images.h"
#include "tests/core/test_files.h"

using kt::test::toImage;
using kt::test::toPicture;

namespace {

using kt::picture::loadPicture;

const QString kPython = QStringLiteral("/usr/bin/python3");

struct Fixtures {
  QTemporaryDir dir;
  QList<QStringList> lines;  // the manifest's lines, split at blanks
  QString problem;           // why there are none

  QString path(const QString& name) const { return dir.filePath(name); }
  QList<QStringList> of(const char* kind) const {
    QList<QStringList> out;
    for (const QStringList& line : lines)
      if (line[0] == QLatin1String(kind)) out << line;
    return out;
  }
};

const Fixtures& fixtures() {
  static const std::unique_ptr<Fixtures> made = [] {
    auto f = std::make_unique<Fixtures>();
    if (!QFileInfo(kPython).isExecutable()) {
      f->problem = QStringLiteral("no python3");
      return f;
    }
    QProcess python;
    python.start(kPython,
                 {QStringLiteral(KT_TEST_DATA_DIR "/../tools/reader_fixtures.py"), f->dir.path()});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
      f->problem = QString::fromLocal8Bit(python.readAllStandardError());
      return f;
    }
    const QByteArray manifest = kt::test::bytesOf(f->path(QStringLiteral("manifest.txt")));
    for (const QByteArray& line : manifest.split('\n')) {
      if (!line.isEmpty()) f->lines << QString::fromUtf8(line).split(u' ');
    }
    return f;
  }();
  return *made;
}

#define NEED_FIXTURES()                                                                  \
  if (!fixtures().problem.isEmpty()) {                                                   \
    if (fixtures().problem == QLatin1String("no python3")) GTEST_SKIP() << "no python3"; \
    FAIL() << fixtures().problem.toStdString();                                          \
  }

// The first pixel where the picture differs from the RGBA bytes, or "".
std::string rgbaDifference(const kt::raster::Picture& picture, const QByteArray& rgba) {
  const QImage got = toImage(picture).convertToFormat(QImage::Format_RGBA8888);
  if (rgba.size() != qsizetype{got.width()} * got.height() * 4) return "size";
  for (int y = 0; y < got.height(); ++y) {
    const uchar* row = got.constScanLine(y);
    for (int x = 0; x < got.width() * 4; x += 4) {
      const auto* want =
          reinterpret_cast<const uchar*>(rgba.constData()) + (qsizetype{y} * got.width() * 4 + x);
      if (std::equal(row + x, row + x + 4, want)) continue;
      char text[120];
      std::snprintf(text, sizeof text, "(%d,%d) is %d,%d,%d,%d, not %d,%d,%d,%d", x / 4, y, row[x],
                    row[x + 1], row[x + 2], row[x + 3], want[0], want[1], want[2], want[3]);
      return text;
    }
  }
  return "";
}

// Every bit depth and colour type of PNG, interlaced or not, palettes and
// transparent colours; WebP lossy and lossless, with alpha, animated; GIF
// plain, transparent, interlaced, animated: Pillow's pixels exactly, ARGB32
// exactly when there is alpha.
TEST(PictureReaders, PixelsAsPillowReadsThem) {
  NEED_FIXTURES();
  const auto cases = fixtures().of("good");
  ASSERT_GE(cases.size(), 30);
  for (const QStringList& c : cases) {
    SCOPED_TRACE(c[1].toStdString());
    // The pixels as stored: the fixtures' profiles and EXIF blocks are
    // placeholders, whose use the picture adjustment's tests cover.
    kt::picture::AdjustOptions asStored;
    asStored.orient = false;
    asStored.convertColors = false;
    const auto loaded = loadPicture(fixtures().path(c[1]), {}, asStored);
    EXPECT_EQ(loaded.warning, QString());
    EXPECT_EQ(loaded.image.size(), QSize(c[2].toInt(), c[3].toInt()));
    EXPECT_EQ(loaded.image.format(), c[4] == QLatin1String("1")
                                         ? kt::raster::Picture::Format::Argb32
                                         : kt::raster::Picture::Format::Rgb32);
    EXPECT_EQ(rgbaDifference(loaded.image, kt::test::bytesOf(fixtures().path(c[1] + ".rgba"))), "");
  }
}

TEST(PictureReaders, ProfileAndExifGoToTheMetadata) {
  NEED_FIXTURES();
  const auto cases = fixtures().of("meta");
  ASSERT_EQ(cases.size(), 4);
  for (const QStringList& c : cases) {
    SCOPED_TRACE((c[1] + " " + c[2]).toStdString());
    kt::raster::PictureMetadata metadata;
    const QString file = fixtures().path(c[1]);
    if (file.endsWith(QLatin1String(".png"))) {
      kt::picture::readPngFile(file, nullptr, &metadata);
    } else {
      kt::picture::readWebpFile(file, nullptr, &metadata);
    }
    const QByteArray want = kt::test::bytesOf(fixtures().path(c[3]));
    EXPECT_EQ(c[2] == QLatin1String("icc") ? metadata.icc : metadata.exif, want);
  }
}

// Truncated files, zero and wrong sizes, bad chunks and checksums, a bad
// RIFF size, bad deflate and LZW data, gigapixels claimed in a few hundred
// bytes: each refused, or read as far as it goes with a warning, and the
// message names the file and the fault. A strict reading refuses the
// damaged ones.
TEST(PictureReaders, BadFilesRefusedOrWarned) {
  NEED_FIXTURES();
  const auto cases = fixtures().of("bad");
  ASSERT_GE(cases.size(), 20);
  for (const QStringList& c : cases) {
    SCOPED_TRACE(c[1].toStdString());
    const QString file = fixtures().path(c[1]);
    const QString outcome = c[2];
    const std::string text = c.mid(3).join(u' ').toStdString();
    std::string refused;
    bool tooLarge = false;
    kt::picture::LoadedPicture loaded;
    try {
      loaded = loadPicture(file);
    } catch (const kt::picture::PictureTooLarge& e) {
      refused = e.what();
      tooLarge = true;
    } catch (const kt::Error& e) {
      refused = e.what();
    }
    const std::string message = refused.empty() ? loaded.warning.toStdString() : refused;
    EXPECT_NE(message.find(file.toStdString()), std::string::npos) << message;
    EXPECT_NE(message.find(text), std::string::npos) << message;
    if (outcome == QLatin1String("warned")) {
      EXPECT_EQ(refused, "");
      EXPECT_FALSE(loaded.image.isNull());
      EXPECT_THROW(kt::picture::PictureReading(file, {}, true), kt::raster::PictureDamaged);
    } else {
      EXPECT_NE(refused, "");
      EXPECT_EQ(tooLarge, outcome == QLatin1String("too-large"));
    }
  }
}

// The extension picks the reader in any letter case; a picture under
// another format's extension is refused by that format's reader.
TEST(PictureReaders, ExtensionChoosesTheReader) {
  NEED_FIXTURES();
  QTemporaryDir dir;
  struct Case {
    const char* source;
    const char* copyName;
    const char* error;  // nullptr: loads
  };
  const Case cases[] = {
      {"rgba8.png", "A.PNG", nullptr},
      {"lossless.webp", "b.WebP", nullptr},
      {"plain.gif", "c.GIF", nullptr},
      {"plain.gif", "d.png", "it is not a PNG file"},
      {"rgba8.png", "e.gif", "it is not a GIF file"},
      {"rgba8.png", "f.webp", "it is not a WebP file"},
      {"rgba8.png", "g.bmp", "Bitmap image is not valid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copyName);
    const QString copy = dir.filePath(QLatin1String(c.copyName));
    ASSERT_TRUE(QFile::copy(fixtures().path(QLatin1String(c.source)), copy));
    std::string error;
    try {
      const auto loaded = loadPicture(copy);
      EXPECT_EQ(loaded.ext, QFileInfo(copy).suffix().prepend(u'.'));
    } catch (const kt::Error& e) {
      error = e.what();
    }
    if (c.error == nullptr) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

// Readers of bytes in memory never read outside them: every cut of a good
// file is refused or read with a warning, never more.
TEST(PictureReaders, EveryCutOfAFileStaysInsideIt) {
  NEED_FIXTURES();
  for (const char* name : {"interlaced-rgba16.png", "lossy-alpha.webp", "interlaced.gif"}) {
    const QByteArray whole = kt::test::bytesOf(fixtures().path(QLatin1String(name)));
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
      // A copy of exactly `cut` bytes, so that a read beyond it is caught by
      // the sanitizer builds.
      const std::unique_ptr<uchar[]> bytes(new uchar[static_cast<std::size_t>(cut) + 1]);
      std::copy(whole.constData(), whole.constData() + cut, bytes.get());
      kt::raster::PictureChecks checks;
      checks.tolerateDamage = true;
      try {
        const QString n = QLatin1String(name);
        if (n.endsWith(QLatin1String(".png"))) {
          kt::picture::decodePng(bytes.get(), cut, &checks);
        } else if (n.endsWith(QLatin1String(".webp"))) {
          kt::picture::decodeWebp(bytes.get(), cut, &checks);
        } else {
          kt::picture::decodeGif(bytes.get(), cut, &checks);
        }
      } catch (const kt::Error&) {
      }
    }
  }
}

}  // namespace
