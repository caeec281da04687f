// Lossless JPEG pieces against the libjpeg tools: each piece must be the
// bytes jpegtran writes for the same crop (and turn), and decode to exactly
// the pixels of the same area of the whole picture.
#include "jpeg/lossless_jpeg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "raster/picture.h"
#include "split_test_support.h"

using kt::raster::Picture;

using kt::jpeg::JpegBlocks;
using kt::jpeg::orientationProblem;
using kt::jpeg::readJpegBlocks;

using namespace kt::split;
using namespace kt::split::testing;
using kt::jpeg::BlockGrid;

namespace {

const QString kCjpeg = QStringLiteral("/usr/bin/cjpeg");
const QString kDjpeg = QStringLiteral("/usr/bin/djpeg");
const QString kJpegtran = QStringLiteral("/usr/bin/jpegtran");
const QString kWrjpgcom = QStringLiteral("/usr/bin/wrjpgcom");

class LosslessJpegTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!toolExists(kCjpeg) || !toolExists(kDjpeg) || !toolExists(kJpegtran) ||
        !toolExists(kWrjpgcom)) {
      GTEST_SKIP() << "cjpeg, djpeg, jpegtran and wrjpgcom (libjpeg-turbo-progs) are needed";
    }
    ASSERT_TRUE(m_dir.isValid());
  }

  QString path(const QString& name) const { return m_dir.filePath(name); }

  // A JPEG of the pattern picture, compressed by cjpeg with `options`.
  QByteArray makeJpeg(int width, int height, const QStringList& options) {
    const Picture picture = patternPicture(width, height);
    const QByteArray ppm = QByteArray("P6\n") + QByteArray::number(width) + ' ' +
                           QByteArray::number(height) + "\n255\n" + rgbBytes(picture);
    EXPECT_TRUE(writeFile(path("picture.ppm"), ppm));
    int code = 0;
    const QByteArray jpeg = runTool(
        kCjpeg, QStringList{"-quality", "90"} + options + QStringList{path("picture.ppm")}, code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(writeFile(path("picture.jpg"), jpeg));
    return jpeg;
  }

  QByteArray tool(const QString& program, const QStringList& args) {
    int code = 0;
    const QByteArray out = runTool(program, args, code);
    EXPECT_EQ(code, 0) << program.toStdString() << ' ' << args.join(' ').toStdString();
    return out;
  }

  // jpegtran's crop of picture.jpg, after the turn `turn` (jpegtran words).
  QByteArray jpegtranCrop(const QRect& area, const QStringList& turn, const QString& copy) {
    const QString crop = QStringLiteral("%1x%2+%3+%4")
                             .arg(area.width())
                             .arg(area.height())
                             .arg(area.left())
                             .arg(area.top());
    return tool(kJpegtran, QStringList{"-copy", copy} + turn +
                               QStringList{"-crop", crop, path("picture.jpg")});
  }

  // The pixels djpeg -nosmooth decodes from JPEG data.
  QByteArray decoded(const QByteArray& jpeg) {
    EXPECT_TRUE(writeFile(path("decode.jpg"), jpeg));
    return tool(kDjpeg, {"-nosmooth", "-ppm", path("decode.jpg")});
  }

  QTemporaryDir m_dir;
};

// The area's pixels of a PPM that djpeg wrote (header "P6\nW H\n255\n").
QByteArray areaOf(const QByteArray& ppm, const QRect& area) {
  const QList<QByteArray> head = ppm.left(40).split('\n');
  const int width = head.value(1).split(' ').value(0).toInt();
  const qsizetype start = head.value(0).size() + head.value(1).size() + head.value(2).size() + 3;
  const int channels = head.value(0) == "P5" ? 1 : 3;
  QByteArray out;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    out += ppm.mid(start + (static_cast<qsizetype>(y) * width + area.left()) * channels,
                   static_cast<qsizetype>(area.width()) * channels);
  }
  return out;
}

struct Sampling {
  const char* name;
  QStringList cjpeg;
  BlockGrid grid;
};

}  // namespace

// Every sampling, pieces inside the picture and at its right and bottom
// edges, whose last blocks are partial: the bytes are jpegtran's and the
// pixels those of the whole picture.
TEST_F(LosslessJpegTest, PiecesAreJpegtranCropsWithThePicturesPixels) {
  const Sampling samplings[] = {
      {"4:2:0", {"-sample", "2x2"}, {16, 16}},
      {"4:2:2", {"-sample", "2x1"}, {16, 8}},
      {"4:4:4", {"-sample", "1x1"}, {8, 8}},
      {"grey", {"-grayscale"}, {8, 8}},
  };
  const int width = 100, height = 70;
  for (const Sampling& s : samplings) {
    SCOPED_TRACE(s.name);
    const QByteArray file = makeJpeg(width, height, s.cjpeg);
    const LosslessJpeg jpeg(file);
    EXPECT_EQ(jpeg.size(), QSize(width, height));
    EXPECT_EQ(jpeg.grid(), s.grid);
    const QByteArray whole = decoded(file);
    const int gw = s.grid.width, gh = s.grid.height;
    const QRect areas[] = {
        {0, 0, width, height},
        {gw, gh, 2 * gw + 3, gh + 5},
        {gw, 0, width - gw, gh + 1},                                      // right edge
        {0, (height - 1) / gh * gh, 9, height - (height - 1) / gh * gh},  // bottom edge
        {(width - 1) / gw * gw, (height - 1) / gh * gh, width - (width - 1) / gw * gw,
         height - (height - 1) / gh * gh},  // corner
    };
    for (const QRect& area : areas) {
      SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4")
                       .arg(area.left())
                       .arg(area.top())
                       .arg(area.width())
                       .arg(area.height())
                       .toStdString());
      QByteArray piece("reused");
      jpeg.cut(area, piece);
      EXPECT_TRUE(piece == jpegtranCrop(area, {}, QStringLiteral("none")));
      EXPECT_TRUE(areaOf(decoded(piece), QRect(QPoint(0, 0), area.size())) == areaOf(whole, area));
    }
  }
}

// The colour profile goes with every piece, as jpegtran -copy icc keeps it;
// other markers (a comment here) do not.
TEST_F(LosslessJpegTest, PiecesKeepTheColourProfileOnly) {
  QByteArray profile(3000, '\0');
  for (int i = 0; i < profile.size(); ++i) profile[i] = static_cast<char>(i * 31);
  ASSERT_TRUE(writeFile(path("profile.icc"), profile));
  makeJpeg(64, 48, {"-icc", path("profile.icc")});
  const QByteArray file = tool(kWrjpgcom, {"-comment", "not for the pieces", path("picture.jpg")});
  ASSERT_TRUE(writeFile(path("picture.jpg"), file));
  const LosslessJpeg jpeg(file);
  const QRect area(16, 16, 40, 20);
  QByteArray piece;
  jpeg.cut(area, piece);
  EXPECT_TRUE(piece == jpegtranCrop(area, {}, QStringLiteral("icc")));
  EXPECT_TRUE(piece.contains("ICC_PROFILE"));
  EXPECT_FALSE(piece.contains("not for the pieces"));
}

// A picture turned by its EXIF orientation is cut as jpegtran cuts it after
// the same turn; 4:2:2 shows the grid's axes swapped by 5 to 8.
TEST_F(LosslessJpegTest, TurnedPicturesAreCutAsJpegtranTurnsAndCrops) {
  const QByteArray file = makeJpeg(96, 64, {"-sample", "2x1"});
  const struct {
    int orientation;
    QStringList jpegtran;
  } turns[] = {
      {2, {"-flip", "horizontal"}}, {3, {"-rotate", "180"}}, {4, {"-flip", "vertical"}},
      {5, {"-transpose"}},          {6, {"-rotate", "90"}},  {7, {"-transverse"}},
      {8, {"-rotate", "270"}},
  };
  for (const auto& t : turns) {
    SCOPED_TRACE(t.orientation);
    const LosslessJpeg jpeg(file, t.orientation);
    const bool swapped = t.orientation >= 5;
    EXPECT_EQ(jpeg.size(), swapped ? QSize(64, 96) : QSize(96, 64));
    EXPECT_EQ(jpeg.grid(), (swapped ? BlockGrid{8, 16} : BlockGrid{16, 8}));
    const QRect area(jpeg.grid().width, jpeg.grid().height, 30, 21);
    QByteArray piece;
    jpeg.cut(area, piece);
    EXPECT_TRUE(piece == jpegtranCrop(area, t.jpegtran, QStringLiteral("none")));
  }
}

// A turn that would move partial blocks to the left or top edge is refused
// with the reason; the orientations that keep them right and bottom pass.
TEST(LosslessJpegOrientation, ProblemNamesTheSideThatIsNotWholeBlocks) {
  const JpegBlocks blocks{QSize(100, 64), BlockGrid{16, 16}, {}};  // width 100: partial blocks
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const QString problem = orientationProblem(blocks, orientation);
    const bool mirrorsWidth =
        orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
    EXPECT_EQ(problem.isEmpty(), !mirrorsWidth) << problem.toStdString();
  }
  EXPECT_EQ(orientationProblem(blocks, 8).toStdString(),
            "The picture is turned upright by its EXIF orientation, and its stored width (100 "
            "pixels) is not a whole number of its 16-pixel blocks: it cannot be cut without "
            "compressing it again.");
  EXPECT_TRUE(orientationProblem(JpegBlocks{QSize(96, 70), BlockGrid{16, 16}, {}}, 6)
                  .contains("height (70 pixels)"));
}

TEST_F(LosslessJpegTest, RefusesAreasOffTheGridOrOutsideAndDataThatIsNoJpeg) {
  const LosslessJpeg jpeg(makeJpeg(64, 48, {"-sample", "2x2"}));
  QByteArray piece;
  EXPECT_THROW(
      {
        try {
          jpeg.cut(QRect(8, 16, 16, 16), piece);
        } catch (const kt::Error& e) {
          EXPECT_NE(std::string(e.what()).find("x = 8 is off it"), std::string::npos) << e.what();
          throw;
        }
      },
      kt::Error);
  EXPECT_THROW(jpeg.cut(QRect(48, 32, 17, 16), piece), kt::Error);
  EXPECT_THROW(LosslessJpeg(QByteArray("GIF89a not a JPEG")), kt::Error);
  EXPECT_FALSE(readJpegBlocks(QByteArray("\xff\xd8\xff")).has_value());
}

// A picture read while its pieces are cut, holding only the rows that
// pieces still need, gives the pieces of a picture held whole; so does a progressive picture, which
// is always held whole. Pieces are cut in their order by two threads.
TEST_F(LosslessJpegTest, PiecesCutWhileTheRowsArriveAreThoseOfAWholePicture) {
  const struct {
    const char* name;
    QStringList cjpeg;
    QSize piece;
  } cases[] = {
      {"4:2:0 small pieces", {"-sample", "2x2"}, {16, 16}},
      {"4:2:0 bands", {"-sample", "2x2"}, {48, 160}},
      {"4:4:4", {"-sample", "1x1"}, {24, 40}},
      {"progressive", {"-sample", "2x2", "-progressive"}, {16, 32}},
  };
  const int width = 70, height = 461;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray file = makeJpeg(width, height, c.cjpeg);
    std::vector<QRect> areas;
    for (int y = 0; y < height; y += c.piece.height()) {
      for (int x = 0; x < width; x += c.piece.width()) {
        areas.push_back(QRect(x, y, c.piece.width(), c.piece.height()) &
                        QRect(0, 0, width, height));
      }
    }
    const LosslessJpeg whole(file);
    // Read from the file in chunks, as tilvara-split reads it.
    const LosslessJpeg arriving(LosslessJpeg::FromFile{path("picture.jpg")});
    arriving.expect(areas);
    std::vector<QByteArray> pieces(areas.size());
    std::atomic<std::size_t> next{0};
    const auto cutInOrder = [&] {
      for (std::size_t i; (i = next.fetch_add(1)) < areas.size();)
        arriving.cut(areas[i], pieces[i]);
    };
    std::thread other(cutInOrder);
    cutInOrder();
    other.join();
    for (std::size_t i = 0; i < areas.size(); ++i) {
      QByteArray expected;
      whole.cut(areas[i], expected);
      EXPECT_TRUE(pieces[i] == expected) << "piece " << i;
    }
    // The rows of a picture of one scan were let go once cut.
    QByteArray again;
    if (!c.cjpeg.contains("-progressive")) {
      EXPECT_THROW(arriving.cut(areas.front(), again), std::logic_error);
    }
  }
}

// A file is read in chunks as the coefficients are read: a picture larger
// than a chunk, whole and cut short in mid-scan, gives the pieces of its
// bytes read at once; a file that is not there is named.
TEST_F(LosslessJpegTest, AFileReadInChunksGivesThePiecesOfItsBytes) {
  const QByteArray file = makeJpeg(1600, 1200, {"-sample", "2x2"});
  ASSERT_GT(file.size(), 300 * 1024) << "the picture should span more than one chunk";
  const QRect area(320, 480, 400, 300);
  for (const qsizetype length : {file.size(), file.size() * 3 / 5}) {
    SCOPED_TRACE(length);
    ASSERT_TRUE(writeFile(path("cut.jpg"), file.left(length)));
    QByteArray fromFile, fromBytes;
    LosslessJpeg(LosslessJpeg::FromFile{path("cut.jpg")}).cut(area, fromFile);
    LosslessJpeg(file.left(length)).cut(area, fromBytes);
    EXPECT_TRUE(fromFile == fromBytes);
  }
  try {
    LosslessJpeg(LosslessJpeg::FromFile{path("gone.jpg")});
    ADD_FAILURE() << "a missing file was read";
  } catch (const kt::Error& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot read " +
                                         QDir::toNativeSeparators(path("gone.jpg")).toStdString()),
              std::string::npos)
        << e.what();
  }
}

// A reading that fails gives the library's own message, whether its header
// is refused at once or a later scan while the pieces wait on the reading's
// thread; a file that no longer holds the picture its header described is
// refused as changed.
TEST_F(LosslessJpegTest, AFailedReadingGivesItsCause) {
  const auto failure = [](const auto& cutOrMake) -> std::string {
    try {
      cutOrMake();
    } catch (const kt::Error& e) {
      return e.what();
    }
    return "nothing failed";
  };
  QByteArray piece;
  EXPECT_EQ(failure([] { LosslessJpeg(QByteArray("GIF89a not a JPEG")); }),
            "The picture's JPEG data cannot be read: Not a JPEG file: starts with 0x47 0x49");

  // The second scan's spectral end (Se) past the last coefficient.
  QByteArray progressive = makeJpeg(64, 48, {"-sample", "2x2", "-progressive"});
  const qsizetype second = progressive.indexOf("\xff\xda", progressive.indexOf("\xff\xda") + 2);
  ASSERT_GT(second, 0);
  const int components = static_cast<uchar>(progressive[second + 4]);
  progressive[second + 5 + 2 * components + 1] = 70;
  const LosslessJpeg broken(progressive);
  EXPECT_EQ(failure([&] { broken.cut(QRect(0, 0, 16, 16), piece); }),
            "The picture's JPEG data cannot be read: Invalid progressive parameters Ss=1 Se=70 "
            "Ah=0 Al=2");

  ASSERT_TRUE(writeFile(path("changing.jpg"), makeJpeg(64, 48, {"-sample", "2x2"})));
  const LosslessJpeg changing(LosslessJpeg::FromFile{path("changing.jpg")});
  ASSERT_TRUE(writeFile(path("changing.jpg"), makeJpeg(80, 48, {"-sample", "2x2"})));
  EXPECT_EQ(failure([&] { changing.cut(QRect(0, 0, 16, 16), piece); }),
            "The picture's file changed while it was read.");
}
