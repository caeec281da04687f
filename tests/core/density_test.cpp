// Pieces for screens of 2 and 3 device pixels per CSS pixel (--density):
// the layout's edges go to multiples of the density, every piece is
// written at each density, the 1x pieces tile the 1x picture, the page
// lays them out in CSS pixels and offers the others, and the styles that
// cannot are refused (classic) or warned about (zoom).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>

#include "pages/page_density.h"
#include "pages/page_model.h"
#include "rect_fixture.h"
#include "split/split_command.h"
#include "split_test_support.h"
#include "tests/core/picture_images.h"

using kt::test::toImage;
using kt::test::toPicture;

using namespace kt::split;
using namespace kt::split::testing;
using kt::pages::PageStyle;

namespace {

// Most tests here split a small synthetic picture into a temporary folder and compare the files
// read back with sizes, names and colours worked out by hand. The first test needs no files: it
// checks the edge arithmetic directly on a page model. The others fill a SplitRequest through the
// shared helper, so the picture name "pic" fixes every expected file name. Colours are compared
// exactly at the picture's own density and with a tolerance at 1x, where pixels were resampled.
const Format kPng{"png"};

// Layout, style, density and format vary between the tests and the rest is fixed here. Changing
// the name "pic" would break the expected file names and page lines.
SplitRequest request(const QString& dir, const QImage& picture, SplitLayout layout, PageStyle style,
                     int density, Format format = kPng) {
  SplitRequest r;
  r.picture = toPicture(picture);
  r.startDir = dir;
  r.pictureName = QStringLiteral("pic");
  r.format = format;
  r.quality = 90;
  r.layout = std::move(layout);
  r.page = style;
  r.density = density;
  r.threads = 2;
  return r;
}

// Flat squares of 12 pixels: a density's downscale of them keeps their
// colours inside, whatever its filter.
QImage squares(int w, int h) {
  QImage picture(w, h, QImage::Format_RGB32);
  // Red steps by 37 per column of squares and green by 53 per row, so a piece cut or sampled one
  // square off shows a clear difference. At x = 30 the column is 2 and red is 74.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture.setPixel(x, y, qRgb((x / 12) * 37 % 256, (y / 12) * 53 % 256, 140));
  return picture;
}

// A file that is missing or unreadable loads as a null image of size 0 by 0, so it fails the
// comparison with the expected size.
QSize sizeOf(const QString& folder, const QString& file) {
  return QImage(QDir(folder).filePath(file)).size();
}

// Mean difference per channel between the 1x piece and the picture's area
// sampled at the middle of each 1x pixel's square, away from the squares'
// edges.
double flatDifference(const QImage& small, const QImage& picture, QPoint at, int density) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < small.height(); ++y) {
    for (int x = 0; x < small.width(); ++x) {
      // Integer division picks the middle: at density 3, x = 5 samples picture column 5 * 3 + 1 =
      // 16.
      const int px = at.x() + x * density + density / 2;
      const int py = at.y() + y * density + density / 2;
      // Keeps only offsets 4 to 7 in a square of 12, which leaves four pixels of the same colour
      // on either side for the filter to reach into. Column 16 has offset 4 and counts.
      if (px % 12 < 4 || px % 12 > 7 || py % 12 < 4 || py % 12 > 7) continue;
      const QRgb a = small.pixel(x, y);
      // A size rounded up can put the last sample outside the picture, as 121 pixels at density 2
      // reach column 241 of a picture 241 wide. The clamp keeps the read in range.
      const QRgb b =
          picture.pixel(std::min(px, picture.width() - 1), std::min(py, picture.height() - 1));
      sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
             std::abs(qBlue(a) - qBlue(b));
      n += 3;
    }
  }
  // With nothing sampled the result is 0, which passes a less-than check, so the piece's size has
  // to be checked separately.
  return n == 0 ? 0 : sum / n;
}

}  // namespace

TEST(Density, EdgesGoToTheNearestMultipleAndTileThePicture) {
  kt::pages::PageModel model;
  model.width = 101;
  model.height = 50;
  model.xs = {0, 33, 67, 101};
  model.ys = {0, 50};
  for (int i = 0; i < 3; ++i) {
    kt::pages::PageCell c;
    c.left = model.xs[static_cast<std::size_t>(i)];
    c.width = model.xs[static_cast<std::size_t>(i) + 1] - c.left;
    c.height = 50;
    c.file = QStringLiteral("p%1.jpg").arg(i);
    model.cells.push_back(c);
  }
  model.areas.push_back({33, 10, 67, 41, QStringLiteral("a.htm"), QStringLiteral("A"), {}});
  // Expected values are in CSS pixels: each edge divided by the density and rounded to the
  // nearest, halves up. At density 2 the edge 33 gives 16.5 and so 17; at density 3 the height 50
  // gives 16.67 and so 17.
  const struct {
    int density;
    std::vector<int> xs;
    int height;
    std::vector<int> area;
  } cases[] = {
      {1, {0, 33, 67, 101}, 50, {33, 10, 67, 41}},
      {2, {0, 17, 34, 51}, 25, {17, 5, 34, 21}},  // 33 -> 34, 67 -> 68, 101 -> 102
      {3, {0, 11, 22, 34}, 17, {11, 3, 22, 14}},  // 33, 67 -> 66, 101 -> 102
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.density);
    const kt::pages::PageModel css = kt::pages::densityModel(model, c.density);
    EXPECT_EQ(css.xs, c.xs);
    // The width is the last rounded edge, not a sum of widths rounded one by one, which could
    // drift from the edges.
    EXPECT_EQ(css.width, c.xs.back());
    EXPECT_EQ(css.height, c.height);
    int right = 0;
    for (const auto& cell : css.cells) {
      EXPECT_EQ(cell.left, right);  // no gap, no overlap
      right = cell.left + cell.width;
      EXPECT_EQ(cell.height, c.height);
    }
    EXPECT_EQ(right, css.width);
    const auto& a = css.areas.front();
    EXPECT_EQ((std::vector<int>{a.x1, a.y1, a.x2, a.y2}), c.area);
  }
  // A piece narrower than the density has no CSS pixel left.
  model.xs = {0, 1, 101};
  // At density 3 the edge at 1 rounds to 0, the same as the left edge, so the first cell would be
  // 0 wide and the call must throw.
  model.cells.resize(2);
  model.cells[0].width = 1;
  model.cells[1].left = 1;
  model.cells[1].width = 100;
  EXPECT_THROW(kt::pages::densityModel(model, 3), kt::Error);
  EXPECT_EQ(kt::pages::densityFile(QStringLiteral("pic_1_2.jpg"), 3),
            QStringLiteral("pic_1_2@3x.jpg"));
  EXPECT_EQ(kt::pages::densityFile(QStringLiteral("pic_1_2.jpg"), 1),
            QStringLiteral("pic_1_2.jpg"));
}

TEST(Density, EveryPieceAtEveryDensityAndThePagesOfferThem) {
  // Neither side is a multiple of 2 or 3, so both roundings occur: 241 by 121 becomes 121 by 61 at
  // density 2 and 80 by 40 at density 3.
  const QImage picture = squares(241, 121);
  const struct {
    const char* name;
    SplitLayout layout;
    PageStyle style;
    int density;
    // The order matters: the first piece's densities come first, so index 0 is its 1x file and
    // index density - 1 its full-size one.
    QStringList files;        // beside the page
    QSize firstAt1x;          // the first piece's size at 1x
    QList<QByteArray> lines;  // on the page
  } cases[] = {
      {"responsive grid at 2x",
       EqualLayout{.mode = kt::workspace::EqualMode::Count, .columns = 2, .rows = 1},
       PageStyle::Responsive,
       2,
       {"pic_1_1.png", "pic_1_1@2x.png", "pic_2_1.png", "pic_2_1@2x.png"},
       QSize(60, 61),
       {"src=\"pic_1_1.png\" srcset=\"pic_1_1.png 1x, pic_1_1@2x.png 2x\" width=\"60\" "
        "height=\"61\""}},
      {"map at 3x",
       RectsLayout{{kt::test::rect(30, 30, 90, 60, "a.htm", "A")}},
       PageStyle::Map,
       3,
       {"pic.png", "pic@2x.png", "pic@3x.png"},
       QSize(80, 40),
       {"srcset=\"pic.png 1x, pic@2x.png 2x, pic@3x.png 3x\" width=\"80\" height=\"40\"",
        "coords=\"10,10,30,20\""}},
      {"email at 2x",
       EqualLayout{.mode = kt::workspace::EqualMode::Count, .columns = 1, .rows = 2},
       PageStyle::Email,
       2,
       {"pic_1_1.png", "pic_1_1@2x.png", "pic_1_2.png", "pic_1_2@2x.png"},
       QSize(121, 30),
       {"<img src=\"pic_1_1@2x.png\" width=\"121\" height=\"30\" border=\"0\" "
        "style=\"display:block;width:121px\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const SplitResult result = runSplit(request(dir.path(), picture, c.layout, c.style, c.density));
    QStringList files = c.files;
    files << QStringLiteral("pic.htm");
    files.sort();
    EXPECT_EQ(QDir(result.outputFolder).entryList(QDir::Files, QDir::Name), files);
    // Stops the test on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(result.pixelSizes.size(), static_cast<std::size_t>(result.files.size()));
    // The last entry is the page, which cannot be read as an image.
    for (qsizetype i = 0; i + 1 < result.files.size(); ++i) {
      EXPECT_EQ(QImage(result.files[i]).size(), result.pixelSizes[static_cast<std::size_t>(i)])
          << result.files[i].toStdString();
    }
    EXPECT_EQ(sizeOf(result.outputFolder, c.files[0]), c.firstAt1x);
    // The picture's own density is a plain cut; the lower ones its area
    // resampled.
    const QImage full(QDir(result.outputFolder).filePath(c.files[c.density - 1]));
    // QImage compares unequal when the formats differ in depth, so the file is brought to the
    // picture's format first.
    EXPECT_EQ(full.convertToFormat(QImage::Format_RGB32),
              picture.copy(0, 0, full.width(), full.height()));
    // Neighbouring squares differ by about 12 or 17 per channel on average, so 2.0 leaves room for
    // rounding but not for a shifted piece.
    EXPECT_LT(flatDifference(QImage(QDir(result.outputFolder).filePath(c.files[0])), picture,
                             QPoint(0, 0), c.density),
              2.0);
    const QByteArray html = readFile(result.pagePath);
    for (const QByteArray& line : c.lines) EXPECT_TRUE(html.contains(line)) << html.toStdString();
  }
}

// Transparent pixels lend no colour to their neighbours, and stay
// transparent.
TEST(Density, AlphaIsKeptAndWeighsTheColours) {
  QImage picture(40, 20, QImage::Format_ARGB32);
  // The right half is green with alpha 0. An average that ignored alpha would mix that hidden
  // green into the red beside it.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      picture.setPixel(x, y, x < 20 ? qRgba(255, 0, 0, 255) : qRgba(0, 255, 0, 0));
  QTemporaryDir dir;
  const SplitResult result =
      runSplit(request(dir.path(), picture, EqualLayout{40, 20}, PageStyle::Responsive, 2));
  const QImage small(QDir(result.outputFolder).filePath(QStringLiteral("pic_1_1.png")));
  ASSERT_EQ(small.size(), QSize(20, 10));
  for (int x = 0; x < 20; ++x) {
    const QRgb p = small.pixel(x, 5);
    if (qAlpha(p) > 0) {
      EXPECT_LT(qGreen(p), 8) << x;  // no green bleeds in
    }
    // The border at column 20 lands at 10 in the 1x piece. Columns 6 to 14 may be partly
    // transparent, depending on the filter's reach, so their alpha is left open.
    if (x < 6) {
      EXPECT_EQ(qAlpha(p), 255) << x;
    } else if (x > 14) {
      EXPECT_EQ(qAlpha(p), 0) << x;
    }
  }
}

TEST(Density, StylesThatCannotOfferItAreRefusedOrWarned) {
  const QImage picture = squares(60, 40);
  const struct {
    const char* name;
    PageStyle style;
    Format format;
    bool lossless;
    const char* error;  // empty: written
  } cases[] = {
      {"classic", PageStyle::Classic, kPng, false,
       "The classic page shows every piece at one density"},
      {"bmp", PageStyle::Responsive, Format::Bmp, false, "BMP pieces have none"},
      {"lossless", PageStyle::Responsive, Format::Jpeg, true, "Lossless JPEG pieces keep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    // Pieces of 30 by 20 have even edges, so density 2 divides them exactly and rounding cannot be
    // the cause of the error.
    SplitRequest r = request(dir.path(), picture, EqualLayout{30, 20}, c.style, 2, c.format);
    r.lossless = c.lossless;
    EXPECT_NE(errorOf(r).find(c.error), std::string::npos) << errorOf(r);
    // The refusal must come before any output: not even the output folder may exist.
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
  }
}
