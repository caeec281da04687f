// Lossless JPEG pieces of hostile or damaged JPEG files go through the
// checks that compressed pieces go through: the damage of a file cut short
// (a warning, or --strict's refusal with nothing written), the declared
// size against the file's bytes, and the files that lossless pieces cannot
// be cut from (fractional sampling, a quantisation table changed while in
// use, a colour profile too large to copy into every piece), refused by
// name or, automatic, compressed again.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "picture/picture_budget.h"
#include "platform/error.h"
#include "split/picture_file_split.h"
#include "split_test_support.h"

namespace kt::split {
namespace {

using kt::split::testing::readFile;
using kt::split::testing::runTool;
using kt::split::testing::toolExists;
using kt::split::testing::writeFile;

const QString kJpeg = QStringLiteral(KT_TEST_DATA_DIR "/pictures/f.jpg");  // 13 x 9, 4:2:0
const QString kJpegtran = QStringLiteral("/usr/bin/jpegtran");

// Offsets in f.jpg: its frame header's height and width, the second
// component's sampling byte, and the end of its scan's data.
constexpr int kHeight = 163;
constexpr int kSecondSampling = 172;
constexpr qsizetype kCutAt = 680;

QByteArray edited(qsizetype at, const QByteArray& bytes) {
  return readFile(kJpeg).replace(at, bytes.size(), bytes);
}

// An APP2 marker holding a chunk of a colour profile.
QByteArray profileChunk(int number, int count, int bytes) {
  const QByteArray body =
      QByteArray("ICC_PROFILE", 12) + char(number) + char(count) + QByteArray(bytes, '\x55');
  const auto length = static_cast<int>(body.size() + 2);
  return QByteArray("\xFF\xE2", 2) + char(length >> 8) + char(length & 0xFF) + body;
}

QByteArray withProfile(int first, int second) {
  return readFile(kJpeg).insert(2, profileChunk(1, 2, first) + profileChunk(2, 2, second));
}

// f.jpg coded in three scans, one a component, with quantisation table 1
// defined anew (other values) before the last one: the second component
// was coded with the values the file no longer holds.
QByteArray withChangedTable(const QTemporaryDir& dir) {
  const QString scans = dir.filePath(QStringLiteral("scans.txt"));
  EXPECT_TRUE(writeFile(scans, "0;\n1;\n2;\n"));
  int code = 0;
  QByteArray jpeg = runTool(kJpegtran, {QStringLiteral("-scans"), scans, kJpeg}, code);
  EXPECT_EQ(code, 0);
  const qsizetype lastScan = jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2));
  const QByteArray table = QByteArray("\xFF\xDB\x00\x43\x01", 5) + QByteArray(64, '\x07');
  return jpeg.insert(lastScan, table);
}

// A grey picture of two 8 x 8 blocks coded by hand, with an AC
// coefficient of 2000 in each: beyond the 1023 that 8-bit samples give,
// which a piece cannot code as the picture does. All tables of ones; the
// DC code is 0 (no change); the AC codes 0 (end of block) and 10 (size 11).
QByteArray outOfRangeCoefficients() {
  const auto segment = [](uchar code, const QByteArray& body) {
    const auto length = static_cast<int>(body.size() + 2);
    return QByteArray("\xFF", 1) + char(code) + char(length >> 8) + char(length & 0xFF) + body;
  };
  const QByteArray lengths = QByteArray(1, '\x01') + QByteArray(15, '\0');
  QByteArray jpeg("\xFF\xD8", 2);
  jpeg += segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\x01'));
  jpeg += segment(0xC0, QByteArray("\x08\x00\x08\x00\x10\x01\x01\x11\x00", 9));
  jpeg += segment(0xC4, QByteArray(1, '\x00') + lengths + QByteArray(1, '\x00'));
  jpeg += segment(0xC4,
                  QByteArray("\x10\x01\x01", 3) + QByteArray(14, '\0') + QByteArray("\x00\x0B", 2));
  jpeg += segment(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6));
  // Each block: 0, 10, 11111010000, 0; padded with ones.
  const QString bits = QStringLiteral("01011111010000001011111010000011");
  for (qsizetype at = 0; at + 8 <= bits.size(); at += 8) {
    jpeg += char(bits.mid(at, 8).toInt(nullptr, 2));
  }
  return jpeg + QByteArray("\xFF\xD9", 2);
}

TEST(LosslessHostileFiles, AreCheckedAsCompressedPiecesAreOrRefusedByName) {
  if (!toolExists(kJpegtran)) GTEST_SKIP() << "jpegtran (libjpeg-turbo-progs) is needed";
  QTemporaryDir dir;
  const auto file = [&](const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QLatin1String(name));
    EXPECT_TRUE(writeFile(path, bytes));
    return path;
  };
  const QString cut = file("cut.jpg", readFile(kJpeg).left(kCutAt));
  const QString fraction = file("fraction.jpg", edited(kSecondSampling, "\x31"));
  const QString claims = file("claims.jpg", edited(kHeight, "\x7F\xFF\x7F\xFF"));
  const QString changed = file("changed.jpg", withChangedTable(dir));
  const QString profile = file("profile.jpg", withProfile(40000, 30000));
  const QString fits = file("fits.jpg", withProfile(40000, 65536 - 40000));
  const QString range = file("range.jpg", outOfRangeCoefficients());
  int code = 0;
  const QString progressive =
      file("progressive.jpg", runTool(kJpegtran, {QStringLiteral("-progressive"), kJpeg}, code));

  const QString damage =
      QStringLiteral(
          "Only part of the picture \"%1\" could be read: Premature end of JPEG file. The rest of "
          "it is grey.")
          .arg(QDir::toNativeSeparators(cut));
  const QString fractionText =
      QStringLiteral(
          "The picture \"%1\" has a component sampled 2x2 while its largest sampling is 3x2, a "
          "fraction that JPEG decoders do not read: lossless JPEG pieces of it would not open.")
          .arg(QDir::toNativeSeparators(fraction));
  const QString changedText =
      QStringLiteral(
          "The picture \"%1\" defines its quantisation table 1 anew after a part of the picture "
          "was coded with it: lossless JPEG pieces keep one table for each colour component and "
          "cannot be cut from it.")
          .arg(QDir::toNativeSeparators(changed));
  const QString profileText =
      QStringLiteral(
          "The picture \"%1\" carries a colour profile of 70000 bytes, which every lossless JPEG "
          "piece would copy: lossless pieces are cut only from pictures whose profile takes at "
          "most 65536 bytes.")
          .arg(QDir::toNativeSeparators(profile));
  const QString claimsText =
      QStringLiteral(
          "The picture \"%1\" claims 32767 x 32767 pixels (1073.7 megapixels, 4.0 GiB in "
          "memory), more than its file of 739 bytes can hold.")
          .arg(QDir::toNativeSeparators(claims));
  const QString unusable = QStringLiteral(
                               "The colour profile of \"%1\" cannot be used (not an ICC profile, "
                               "invalid signature); the picture keeps its colours as stored.")
                               .arg(QDir::toNativeSeparators(profile));
  const QString rangeText =
      QStringLiteral(
          "The picture \"%1\" is damaged: it holds DCT coefficients beyond the range of 8-bit "
          "samples, which its lossless pieces cannot keep. Parts of it may look wrong.")
          .arg(QDir::toNativeSeparators(range));
  const QString heldText =
      QStringLiteral(
          "The picture \"%1\" would hold 768 bytes of memory while it is read (the coefficients "
          "of its scans), more than the 512 bytes allowed.")
          .arg(QDir::toNativeSeparators(progressive));
  const QString hint = QStringLiteral(" (--lossless=auto compresses the pieces again)");
  const QString fallback = QStringLiteral(" The pieces were compressed again at quality 50.");
  // The failures' kinds, as tilvara-split tells them apart.
  const auto damaged = [](const std::exception& e) {
    return dynamic_cast<const kt::raster::PictureDamaged*>(&e) != nullptr;
  };
  const auto tooLarge = [](const std::exception& e) {
    return dynamic_cast<const kt::picture::PictureTooLarge*>(&e) != nullptr;
  };
  struct Case {
    const char* name;
    QString picture;
    bool automatic = false;
    bool strict = false;
    qint64 maxMemory = 0;
    QStringList warnings = {};  // when written
    QString failure = {};       // else
    std::function<bool(const std::exception&)> kind = {};
  };
  const Case cases[] = {
      {.name = "cut short", .picture = cut, .warnings = {damage}},
      {.name = "cut short, automatic", .picture = cut, .automatic = true, .warnings = {damage}},
      {.name = "cut short, strict",
       .picture = cut,
       .strict = true,
       .failure = damage,
       .kind = damaged},
      {.name = "fractional sampling", .picture = fraction, .failure = fractionText + hint},
      // The fallback decodes the picture, which the decoder refuses too.
      {.name = "fractional sampling, automatic",
       .picture = fraction,
       .automatic = true,
       .failure = QStringLiteral("Cannot read JPEG file \"%1\": Fractional sampling not "
                                 "implemented yet")
                      .arg(fraction)},
      {.name = "a table changed in use", .picture = changed, .failure = changedText + hint},
      {.name = "a table changed in use, automatic",
       .picture = changed,
       .automatic = true,
       .warnings = {changedText + fallback}},
      {.name = "a size its bytes cannot hold",
       .picture = claims,
       .failure = claimsText,
       .kind = tooLarge},
      {.name = "a profile too large to copy", .picture = profile, .failure = profileText + hint},
      {.name = "a profile too large to copy, automatic",
       .picture = profile,
       .automatic = true,
       .warnings = {unusable, profileText + fallback}},
      {.name = "a profile of 64 KiB", .picture = fits},
      {.name = "coefficients out of range", .picture = range, .warnings = {rangeText}},
      {.name = "coefficients out of range, strict",
       .picture = range,
       .strict = true,
       .failure = rangeText,
       .kind = damaged},
      {.name = "coefficients held beyond the limit",
       .picture = progressive,
       .maxMemory = 512,
       .failure = heldText,
       .kind = tooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir out;
    SplitRequest request;
    request.startDir = out.path();
    request.quality = 50;
    request.lossless = true;
    PictureFileOptions options;
    options.losslessAutomatic = c.automatic;
    options.strict = c.strict;
    options.maxMemory = c.maxMemory;
    const PictureLayoutFor whole = [](QSize size, QStringList&) -> SplitLayout {
      return EqualLayout{size.width(), size.height()};
    };
    try {
      const PictureFileResult result = splitPictureFile(c.picture, request, whole, options);
      EXPECT_EQ(result.warnings.join(u'\n').toStdString(), c.warnings.join(u'\n').toStdString());
      EXPECT_TRUE(QFile::exists(result.split.pagePath));
      EXPECT_TRUE(c.failure.isEmpty());
    } catch (const std::exception& e) {
      EXPECT_EQ(kt::userMessage(e), c.failure.toStdString());
      EXPECT_TRUE(!c.kind || c.kind(e));
      EXPECT_TRUE(QDir(out.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    }
  }
}

}  // namespace
}  // namespace kt::split
