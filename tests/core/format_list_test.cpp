// AVIF pieces and lists of formats: --format lists as the options take or
// refuse them, the files each page style writes for a list and the page
// that offers them, the earlier pieces of every format of a list, and AVIF
// pieces judged by libavif's own decoder (avifdec): the piece's size, its
// pixels, its alpha, and the lossless coding it does not have.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <vector>

#include "cli/split_options.h"
#include "pieces/piece_format.h"
#include "rect_fixture.h"
#include "split/earlier_split.h"
#include "split_test_support.h"
#include "tests/core/picture_images.h"

using kt::test::toImage;
using kt::test::toPicture;

using namespace kt::split;
using namespace kt::split::testing;
using kt::test::rect;

namespace {

const Format kAvif{"avif"};
const Format kWebp{"webp"};
const QString kAvifdec = QStringLiteral("/usr/bin/avifdec");

std::string refusal(const QStringList& args) {
  try {
    kt::cli::parseSplitOptions(args + QStringList{QStringLiteral("p.jpg")});
  } catch (const kt::Error& e) {
    return e.what();
  }
  return {};
}

SplitRequest listRequest(const QString& dir, SplitLayout layout, PageStyle page,
                         const kt::raster::Picture& picture) {
  SplitRequest r;
  r.picture = toPicture(picture);
  r.startDir = dir;
  r.pictureName = QStringLiteral("pic");
  r.format = Format::Jpeg;
  r.alsoFormats = {kAvif, kWebp};
  r.quality = 75;
  r.layout = std::move(layout);
  r.page = page;
  return r;
}

QStringList names(const QStringList& paths) {
  QStringList out;
  for (const QString& path : paths) out.append(QFileInfo(path).fileName());
  return out;
}

// The AVIF file as avifdec decodes it, through a PNG file; null when it fails.
QImage avifDecoded(const QString& file) {
  const QString png = file + QStringLiteral(".png");
  int code = -1;
  runTool(kAvifdec, {file, png}, code);
  return code == 0 ? QImage(png) : QImage();
}

// PSNR of the colours over the pixels that are opaque in both pictures.
double psnr(const QImage& a, const QImage& b) {
  double sum = 0;
  qint64 n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (qAlpha(p) < 255 || qAlpha(q) < 200) continue;
      for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
        sum += d * d;
        ++n;
      }
    }
  }
  return n == 0 || sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * static_cast<double>(n) / sum);
}

// A smooth picture with a little grain, as a photo is, with a transparent
// disc on the left half when `alpha`.
QImage photoLike(int width, int height, bool alpha) {
  QImage picture(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  uint32_t seed = 11;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int grain = static_cast<int>((seed >> 16) % 5) - 2;
      const bool hole = alpha && std::hypot(x - width / 4, y - height / 2) < height / 4;
      picture.setPixel(x, y,
                       qRgba(std::clamp(x * 255 / width + grain, 0, 255),
                             std::clamp(y * 255 / height + grain, 0, 255),
                             std::clamp(160 - (x - y) / 4 + grain, 0, 255), hole ? 0 : 255));
    }
  }
  return picture;
}

}  // namespace

TEST(FormatList, OptionsTakeListsOrSayWhatIsWrong) {
  const struct {
    QStringList args;
    const char* refused;  // empty: taken
    Format format;
    std::vector<Format> also;
  } cases[] = {
      {{"--format", "avif,webp,jpeg", "--page", "responsive"}, "", Format::Jpeg, {kAvif, kWebp}},
      {{"--format", "webp,jpg", "--page", "map"}, "", Format::Jpeg, {kWebp}},
      {{"--format", "avif"}, "", kAvif, {}},
      // The Classic page takes the last alone, so lossless JPEG pieces may be cut.
      {{"--format", "webp,jpeg", "--lossless"}, "", Format::Jpeg, {kWebp}},
      {{"--format", "avif,tiff"},
       "--format: 'tiff' is none of jpeg, bmp, gif, png, webp, avif",
       Format::Jpeg,
       {}},
      {{"--format", "avif,,jpeg"},
       "--format: 'avif,,jpeg' has an empty name between its commas",
       Format::Jpeg,
       {}},
      {{"--format", "jpeg,"},
       "--format: 'jpeg,' has an empty name between its commas",
       Format::Jpeg,
       {}},
      {{"--format", "avif,jpeg,avif"},
       "--format: avif is named twice in avif,jpeg,avif",
       Format::Jpeg,
       {}},
      {{"--format", "jpg,jpeg"}, "--format: jpeg is named twice in jpeg,jpeg", Format::Jpeg, {}},
      {{"--format", "avif,bmp"},
       "--format: bmp pieces have no page, so they cannot be offered beside other formats in "
       "avif,bmp",
       Format::Jpeg,
       {}},
      {{"--format", "avif,webp,jpeg", "--page", "email"},
       "The e-mail page cannot offer avif,webp ahead of jpeg: mail clients take no <picture> "
       "sources and do not show AVIF or WebP; choose jpeg alone",
       Format::Jpeg,
       {}},
      {{"--format", "webp,png", "--page", "zoom"},
       "The zoom page cannot offer webp ahead of png: its viewer reads the tiles of one format; "
       "choose png alone",
       Format::Jpeg,
       {}},
      {{"--format", "avif", "--lossless"},
       "--lossless: avif pieces have no lossless coding",
       Format::Jpeg,
       {}},
      {{"--format", "avif,webp", "--lossless", "--page", "responsive"},
       "avif pieces have no lossless coding",
       Format::Jpeg,
       {}},
      {{"--format", "webp,jpeg", "--lossless", "--page", "map"},
       "Lossless pieces are of one format, not webp,jpeg",
       Format::Jpeg,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    EXPECT_EQ(refusal(c.args), c.refused);
    if (*c.refused) continue;
    const kt::cli::SplitOptions o = kt::cli::parseSplitOptions(c.args + QStringList{"p.jpg"});
    EXPECT_EQ(o.format, c.format);
    EXPECT_EQ(o.alsoFormats, c.also);
  }
}

// Every style's files for the list avif,webp,jpeg: the pieces in each
// format where the page offers them, the last format alone on the Classic
// page; the plan and the count agree with what is written.
TEST(FormatList, EachStyleWritesTheFormatsItShows) {
  const struct {
    PageStyle page;
    SplitLayout layout;
    QStringList files;
  } cases[] = {
      {PageStyle::Classic, EqualLayout{20, 30}, {"pic_1_1.jpg", "pic_2_1.jpg", "pic.htm"}},
      {PageStyle::Responsive,
       EqualLayout{20, 30},
       {"pic_1_1.avif", "pic_1_1.webp", "pic_1_1.jpg", "pic_2_1.avif", "pic_2_1.webp",
        "pic_2_1.jpg", "pic.htm"}},
      {PageStyle::Map,
       RectsLayout{{rect(2, 2, 10, 10, "a.htm")}},
       {"pic.avif", "pic.webp", "pic.jpg", "pic.htm"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.page.id));
    QTemporaryDir dir;
    const SplitRequest r = listRequest(dir.path(), c.layout, c.page, patternPicture(40, 30));
    const SplitResult result = runSplit(r);
    EXPECT_EQ(names(result.files), c.files);
    EXPECT_EQ(names(planSplit(r).files), c.files);
    EXPECT_EQ(pieceCount(r), static_cast<std::size_t>(c.files.size() - 1));
    for (const QString& file : result.files) {
      if (file.endsWith(QLatin1String(".avif"))) {
        EXPECT_EQ(readFile(file).mid(4, 8), "ftypavif");
      }
    }
  }
}

// The responsive page of a list: each piece in <picture>, a sized source a
// format ahead of its <img>; the largest piece of the first screen fetched
// first, the pieces below it lazy, the mouse-over image as it was.
TEST(FormatList, ResponsivePageOffersEachPieceInEveryFormat) {
  QTemporaryDir dir;
  SplitRequest r = listRequest(
      dir.path(),
      RectsLayout{{rect(0, 0, 10, 10, "a.htm", "A", "over.gif"), rect(10, 0, 60, 40, "b.htm", "B"),
                   rect(0, 900, 60, 1000, "c.htm", "C")}},
      PageStyle::Responsive, patternPicture(60, 1000));
  r.threads = 1;
  const QByteArray html = readFile(runSplit(r).pagePath);
  for (const QByteArray& part : {
           QByteArray(".kt-picture picture{display:contents}\r\n"),
           // The first rectangle's piece, with its rollover beside the <picture>.
           QByteArray("<a class=\"kt-c1 kt-roll\" href=\"a.htm\"><picture><source "
                      "type=\"image/avif\" srcset=\"1.avif\" width=\"10\" height=\"10\"><source "
                      "type=\"image/webp\" srcset=\"1.webp\" width=\"10\" height=\"10\"><img "
                      "src=\"1.jpg\" width=\"10\" height=\"10\" alt=\"A\" "
                      "decoding=\"async\"></picture><img class=\"kt-over\" src=\"over.gif\" "
                      "width=\"10\" height=\"10\" alt=\"\" decoding=\"async\"></a>"),
           // The largest piece that starts on the first screen: the band
           // between the rectangles, not the first piece.
           QByteArray("<img class=\"kt-c4\" src=\"5.jpg\" width=\"60\" height=\"860\" alt=\"\" "
                      "decoding=\"async\" fetchpriority=\"high\"></picture>"),
           QByteArray("srcset=\"7.avif\" width=\"60\" height=\"100\"><source type=\"image/webp\" "
                      "srcset=\"7.webp\" width=\"60\" height=\"100\"><img src=\"7.jpg\" "
                      "width=\"60\" height=\"100\" alt=\"C\" decoding=\"async\" "
                      "loading=\"lazy\"></picture>"),
       }) {
    EXPECT_TRUE(html.contains(part)) << part.toStdString() << "\n" << html.toStdString();
  }
  EXPECT_EQ(html.count("fetchpriority"), 1);
  EXPECT_EQ(html.count("<picture>"), html.count("</picture>"));
}

// Earlier pieces of any format of the list that the new split no longer
// writes are stale; pieces of a format outside it are the user's.
TEST(FormatList, EarlierPiecesOfEveryFormatOfTheList) {
  QTemporaryDir dir;
  SplitRequest r =
      listRequest(dir.path(), EqualLayout{20, 15}, PageStyle::Responsive, patternPicture(40, 30));
  r.alsoFormats = {kAvif};
  runSplit(r);
  ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("pic/pic_2_2.png")), "mine"));
  r.layout = EqualLayout{40, 30};
  const EarlierSplit earlier = findEarlierSplit(r);
  EXPECT_EQ(names(earlier.replaced), (QStringList{"pic_1_1.avif", "pic_1_1.jpg", "pic.htm"}));
  EXPECT_EQ(names(earlier.stale), (QStringList{"pic_1_2.avif", "pic_1_2.jpg", "pic_2_1.avif",
                                               "pic_2_1.jpg", "pic_2_2.avif", "pic_2_2.jpg"}));
}

// Whether any pixel of the picture is not opaque.
bool anyTransparent(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) < 255) return true;
    }
  }
  return false;
}

// avifdec decodes every piece to its size and pixels (PSNR at least 32 dB
// at quality 75); the alpha stays in pieces that have some, and a piece of
// the same picture that is opaque carries no alpha.
TEST(AvifPieces, DecodeToThePiecesWithTheirAlpha) {
  if (!toolExists(kAvifdec)) GTEST_SKIP() << "no avifdec";
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "alpha" : "opaque");
    QTemporaryDir dir;
    const QImage picture = photoLike(97, 61, alpha);
    SplitRequest r;
    r.picture = toPicture(picture);
    r.startDir = dir.path();
    r.pictureName = QStringLiteral("pic");
    r.format = kAvif;
    r.quality = 75;
    // Columns cut at 48 and 96, rows at 30 and 60: odd sizes, and pieces
    // one pixel wide or high.
    r.layout = LinesLayout{{"y48", "x30", "y96", "x60"}};
    const SplitResult result = runSplit(r);
    int pieces = 0;
    for (qsizetype i = 0; i + 1 < result.files.size(); ++i) {
      const QString& file = result.files[i];
      SCOPED_TRACE(file.toStdString());
      ++pieces;
      const QImage decoded = avifDecoded(file);
      ASSERT_FALSE(decoded.isNull());
      ASSERT_EQ(decoded.size(), result.pixelSizes[static_cast<std::size_t>(i)]);
      const QStringList parts = QFileInfo(file).completeBaseName().split(u'_');
      // Pieces between cut lines are named by row, then column.
      const int left = (parts.at(2).toInt() - 1) * 48, top = (parts.at(1).toInt() - 1) * 30;
      const QImage want = picture.copy(left, top, decoded.width(), decoded.height())
                              .convertToFormat(QImage::Format_ARGB32);
      if (decoded.width() > 1 && decoded.height() > 1) {
        EXPECT_GE(psnr(want, decoded), 32);
      }
      const bool transparent = anyTransparent(want);

      EXPECT_EQ(decoded.hasAlphaChannel(), transparent);
      // The disc's middle decodes clear.
      const QPoint middle(97 / 4 - left, 61 / 2 - top);
      if (transparent && decoded.rect().contains(middle)) {
        EXPECT_LE(qAlpha(decoded.pixel(middle)), 8);
      }
    }
    EXPECT_EQ(pieces, 9);
  }
}

// AVIF has no lossless coding: a lossless split is refused before anything
// is written.
TEST(AvifPieces, LosslessIsRefused) {
  QTemporaryDir dir;
  SplitRequest r;
  r.picture = patternPicture(20, 20);
  r.startDir = dir.path();
  r.pictureName = QStringLiteral("pic");
  r.format = kAvif;
  r.lossless = true;
  EXPECT_EQ(errorOf(r), "avif pieces have no lossless coding");
  EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("pic"))).exists());
}

// A piece beyond AV1's largest frame is refused by name, before its pixels
// are read.
TEST(AvifPieces, PieceTooWideIsNamed) {
  kt::pieces::PieceJob job;
  job.width = 65537;
  job.height = 2;
  job.fileName = QStringLiteral("wide_1_1.avif");
  QByteArray bytes;
  try {
    pieceFormat(kAvif).encode(
        kt::raster::WholePicture(kt::raster::Picture(1, 1, kt::raster::Picture::Format::Rgb32)),
        job, kt::pieces::PieceEncoding{}, bytes);
    ADD_FAILURE() << "encoded";
  } catch (const kt::Error& e) {
    EXPECT_STREQ(e.what(),
                 "The piece wide_1_1.avif is 65537 x 2 pixels; AVIF pieces are at most 65536 "
                 "pixels wide and high");
  }
}
