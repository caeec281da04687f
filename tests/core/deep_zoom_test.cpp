// The zoom page: the Deep Zoom pyramid's layout as vips dzsave writes it
// (levels, tiles, the .dzi), the halving of each level into the next, the
// split of the pyramid from a picture in memory and streamed (the same
// files, the tiles' pixels those of the halved picture, few rows held), the
// page and its viewer, and what is refused before anything is written.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <thread>
#include <vector>

#include "pages/zoom_layout.h"
#include "pages/zoom_pyramid.h"
#include "pages/zoom_viewer.h"
#include "raster/picture_halves.h"
#include "raster/streamed_rows.h"
#include "split/split_command.h"
#include "split_test_support.h"
#include "split_tool_run.h"
#include "streamed_reading.h"
#include "tests/core/picture_images.h"

using kt::test::toImage;
using kt::test::toPicture;

using kt::pages::ZoomLayout;
using kt::pages::ZoomPyramid;
using kt::pages::ZoomTiles;
using kt::raster::halveRows;
using kt::raster::PictureHalves;
using kt::raster::StreamedRows;
using kt::raster::WholePicture;
using kt::test::Reading;
using kt::test::runSplitTool;
using kt::test::ToolRun;
using namespace kt::split;
using namespace kt::split::testing;

namespace {

bool haveViewer() {
  return QFileInfo::exists(QStringLiteral(KT_VIEWER_DIR "/") + kt::pages::kViewerScript);
}

#define NEED_VIEWER() \
  if (!haveViewer()) GTEST_SKIP() << "the build could not fetch OpenSeadragon from npm"

SplitRequest zoomRequest(const QString& startDir, Format format = Format{"png"},
                         ZoomTiles tiles = {16, 2}) {
  SplitRequest r;
  r.startDir = startDir;
  r.pictureName = QStringLiteral("pic");
  r.format = format;
  r.quality = 75;
  r.page = PageStyle::Zoom;
  r.zoomTiles = tiles;
  r.viewerFolder = QStringLiteral(KT_VIEWER_DIR);
  r.threads = 3;
  return r;
}

// The picture halved once, written pixel by pixel: each channel the
// rounded mean of a 2 x 2 block, the last column and row taken twice where
// the side is odd; with alpha, the colours weighed by it and both rounded
// down, as dzsave halves them.
QImage halvedByHand(const QImage& above) {
  const bool alpha = above.hasAlphaChannel();
  QImage half((above.width() + 1) / 2, (above.height() + 1) / 2, above.format());
  for (int y = 0; y < half.height(); ++y) {
    for (int x = 0; x < half.width(); ++x) {
      int sum[3] = {0, 0, 0};
      int weight = 0;
      for (const int dy : {0, 1}) {
        for (const int dx : {0, 1}) {
          const QRgb p = above.pixel(std::min(2 * x + dx, above.width() - 1),
                                     std::min(2 * y + dy, above.height() - 1));
          const int w = alpha ? qAlpha(p) : 1;
          sum[0] += qRed(p) * w;
          sum[1] += qGreen(p) * w;
          sum[2] += qBlue(p) * w;
          weight += w;
        }
      }
      if (!alpha) {
        half.setPixel(x, y, qRgb((sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4));
      } else if (weight == 0) {
        half.setPixel(x, y, 0);
      } else {
        half.setPixel(x, y, qRgba(sum[0] / weight, sum[1] / weight, sum[2] / weight, weight / 4));
      }
    }
  }
  return half;
}

// The test picture with alpha: fully and partly transparent squares, whose
// colours must not show through in the levels below.
QImage withAlpha(const QImage& opaque) {
  QImage picture = opaque.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const int alpha[] = {0, 90, 255};
      picture.setPixel(
          x, y,
          (picture.pixel(x, y) & 0xFFFFFF) | static_cast<QRgb>(alpha[(x / 5 + y / 3) % 3]) << 24);
    }
  }
  return picture;
}

// The files under a folder, relative to it, sorted.
QStringList filesUnder(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files.append(QDir(folder).relativeFilePath(it.next()));
  files.sort();
  return files;
}

}  // namespace

// The levels and tiles vips dzsave 8.14 writes for these pictures and
// settings (its files listed and measured): the level count, every level's
// size, and the edge tiles, cut at the level's sides.
TEST(ZoomPyramidLayout, LevelsAndTilesAsDzsaveWritesThem) {
  const struct {
    QSize picture;
    ZoomTiles tiles;
    int maxLevel;
    std::vector<QSize> sizes;  // from the top level down, the first few
    std::size_t tiles_;
    int previewLevel;
  } cases[] = {
      {{1, 1}, {256, 0}, 0, {{1, 1}}, 1, 0},
      {{255, 257}, {256, 0}, 9, {{255, 257}, {128, 129}, {64, 65}, {32, 33}}, 11, 9},
      {{1000, 3}, {256, 0}, 10, {{1000, 3}, {500, 2}, {250, 1}, {125, 1}, {63, 1}}, 15, 10},
      {{513, 2}, {256, 0}, 10, {{513, 2}, {257, 1}, {129, 1}}, 14, 10},
      {{255, 257}, {100, 3}, 9, {{255, 257}, {128, 129}, {64, 65}}, 21, 9},
      {{8000, 6000},
       {256, 0},
       13,
       {{8000, 6000}, {4000, 3000}, {2000, 1500}, {1000, 750}},
       1033,
       10},
      {{3000, 200}, {64, 1}, 12, {{3000, 200}, {1500, 100}, {750, 50}}, 266, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.picture.width() << "x" << c.picture.height());
    const ZoomPyramid pyramid(c.picture, c.tiles);
    EXPECT_EQ(pyramid.maxLevel(), c.maxLevel);
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      EXPECT_EQ(pyramid.levelSize(c.maxLevel - static_cast<int>(i)), c.sizes[i]) << i;
    }
    EXPECT_EQ(pyramid.levelSize(0), QSize(1, 1));
    EXPECT_EQ(pyramid.tileCount(), c.tiles_);
    EXPECT_EQ(pyramid.previewLevel(), c.previewLevel);
  }

  // Tile sizes dzsave wrote for 255 x 257 in tiles of 100 overlapping by 3.
  const ZoomPyramid overlapping({255, 257}, {100, 3});
  EXPECT_EQ(overlapping.columns(9), 3);
  EXPECT_EQ(overlapping.rows(9), 3);
  EXPECT_EQ(overlapping.tile(9, 0, 0), QRect(0, 0, 103, 103));
  EXPECT_EQ(overlapping.tile(9, 1, 1), QRect(97, 97, 106, 106));
  EXPECT_EQ(overlapping.tile(9, 2, 2), QRect(197, 197, 58, 60));
  EXPECT_EQ(overlapping.tile(8, 1, 0), QRect(97, 0, 31, 103));
  EXPECT_EQ(overlapping.tile(7, 0, 0), QRect(0, 0, 64, 65));
  EXPECT_EQ(kt::pages::zoomTileFile(QStringLiteral("pic"), 9, 2, 1, QStringLiteral(".jpg")),
            QStringLiteral("pic_files/9/2_1.jpg"));
}

// The description, byte for byte as dzsave writes it.
TEST(ZoomPyramidLayout, DziAsDzsaveWritesIt) {
  EXPECT_EQ(kt::pages::dziText(ZoomPyramid({8000, 6000}, {256, 0}), QStringLiteral(".jpg")),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<Image xmlns=\"http://schemas.microsoft.com/deepzoom/2008\"\n"
                       "  Format=\"jpg\"\n"
                       "  Overlap=\"0\"\n"
                       "  TileSize=\"256\"\n"
                       "  >\n"
                       "  <Size \n"
                       "    Height=\"6000\"\n"
                       "    Width=\"8000\"\n"
                       "  />\n"
                       "</Image>\n"));
}

// Each channel, alpha too, the mean rounded to the nearest, halves up;
// no channel spills into the next; an odd width's last pixel is its
// column's pair. With alpha, the colours weighed by it and both rounded
// down; transparent pixels give transparent black.
TEST(ZoomHalving, RowsHalveChannelByChannel) {
  const struct {
    std::vector<uint32_t> upper;
    std::vector<uint32_t> lower;
    std::vector<uint32_t> half;
    bool alpha = false;
  } cases[] = {
      {{0xFFFFFFFF, 0xFFFFFFFF}, {0xFFFFFFFF, 0xFFFFFFFF}, {0xFFFFFFFF}},
      {{0x00000000, 0x01010101}, {0x01010101, 0x01010101}, {0x01010101}},  // 3/4 rounds up
      {{0x00000000, 0x01010101}, {0x00000000, 0x01010101}, {0x01010101}},  // 2/4 rounds up
      {{0x00000000, 0x00000000}, {0x00000000, 0x01010101}, {0x00000000}},  // 1/4 rounds down
      {{0xFF000000, 0x00FF0000}, {0x0000FF00, 0x000000FF}, {0x40404040}},
      {{0x10203040, 0x50607080, 0xFE01FE01},
       {0x10203040, 0x50607080, 0x00FF00FF},
       {0x30405060, 0x7F807F80}},
      {{0x00FF0000, 0xFF0000FF}, {0x00FF0000, 0xFF0000FF}, {0x7F0000FF}, true},
      {{0x80FF0000, 0x40000000}, {0x00123456, 0x00FFFFFF}, {0x30AA0000}, true},
      {{0x00FFFFFF, 0x00FFFFFF, 0x00ABCDEF}, {0x00FFFFFF, 0x00FFFFFF, 0x00ABCDEF}, {0, 0}, true},
      {{0xFF102030, 0xFF405060}, {0xFF102030, 0xFF405061}, {0xFF283848}, true},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> out(c.half.size());
    halveRows(c.upper.data(), c.lower.data(), static_cast<int>(c.upper.size()), out.data(),
              c.alpha);
    EXPECT_EQ(out, c.half);
  }
}

// Rows of every width up to a few vectors' worth, of pixels that use every
// bit of every channel, halve as the 2 x 2 means written out one by one.
TEST(ZoomHalving, LongRowsHalveAsTheMeansOneByOne) {
  uint32_t seed = 28;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int width = 1; width <= 41; ++width) {
    std::vector<uint32_t> upper(static_cast<std::size_t>(width));
    std::vector<uint32_t> lower(upper.size());
    for (std::size_t x = 0; x < upper.size(); ++x) {
      upper[x] = next();
      lower[x] = next();
    }
    std::vector<uint32_t> expected((upper.size() + 1) / 2);
    for (std::size_t x = 0; x < expected.size(); ++x) {
      const std::size_t right = std::min(2 * x + 1, upper.size() - 1);
      uint32_t pixel = 0;
      for (const int shift : {0, 8, 16, 24}) {
        const uint32_t sum = (upper[2 * x] >> shift & 0xFF) + (upper[right] >> shift & 0xFF) +
                             (lower[2 * x] >> shift & 0xFF) + (lower[right] >> shift & 0xFF);
        pixel |= (sum + 2) / 4 << shift;
      }
      expected[x] = pixel;
    }
    std::vector<uint32_t> out(expected.size());
    halveRows(upper.data(), lower.data(), width, out.data());
    EXPECT_EQ(out, expected) << width;
  }
}

// The halves of a picture of odd sides, read piece by piece in the order
// the split cuts them, hold the pixels of the picture halved by hand, and
// each holds about two rows of its pieces, however tall it is.
TEST(ZoomHalving, HalvesHoldFewRows) {
  const QImage picture = toImage(patternPicture(150, 3001));
  const int tile = 32;
  const ZoomPyramid pyramid(picture.size(), {tile, 0});
  // The tiles of every level, in the order of the picture's rows they wait for.
  struct Piece {
    std::int64_t ready;
    int halvings;
    QRect area;
  };
  std::vector<Piece> pieces;
  std::vector<std::vector<QRect>> areas(static_cast<std::size_t>(pyramid.maxLevel()) + 1);
  for (int level = 0; level <= pyramid.maxLevel(); ++level) {
    const int halvings = pyramid.halvings(level);
    for (int r = 0; r < pyramid.rows(level); ++r) {
      for (int c = 0; c < pyramid.columns(level); ++c) {
        const QRect area = pyramid.tile(level, c, r);
        pieces.push_back(
            {std::min<std::int64_t>(std::int64_t{area.bottom() + 1} << halvings, picture.height()),
             halvings, area});
        areas[static_cast<std::size_t>(halvings)].push_back(area);
      }
    }
  }
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
    return a.ready != b.ready ? a.ready < b.ready : a.halvings < b.halvings;
  });

  const WholePicture rows(toPicture(picture));
  PictureHalves halves(rows, nullptr, pyramid.maxLevel());
  halves.start(areas);
  std::vector<QImage> byHand{picture};
  for (int k = 1; k <= pyramid.maxLevel(); ++k) byHand.push_back(halvedByHand(byHand.back()));
  for (const Piece& piece : pieces) {
    const std::unique_ptr<kt::raster::PictureRows> reader =
        halves.half(piece.halvings).pieceRows(piece.area);
    const kt::raster::PictureRows& from = reader ? *reader : halves.half(piece.halvings);
    const QImage& expected = byHand[static_cast<std::size_t>(piece.halvings)];
    for (int y = piece.area.top(); y <= piece.area.bottom(); ++y) {
      const auto* want = reinterpret_cast<const uint32_t*>(expected.constScanLine(y));
      ASSERT_TRUE(std::equal(from.row(y) + piece.area.left(),
                             from.row(y) + piece.area.left() + piece.area.width(),
                             want + piece.area.left()))
          << "halved " << piece.halvings << " times, row " << y;
    }
  }
  halves.stop();
  // Two rows of tiles ahead of the rows held, and a chunk either side.
  const int most = 2 * tile + 4 * StreamedRows::kChunkRows;
  for (int k = 1; k <= pyramid.maxLevel(); ++k) {
    EXPECT_LE(halves.mostRowsHeld(k), std::max(most, 64)) << k;
  }
  EXPECT_LT(halves.mostRowsHeld(1), picture.height() / 4);
}

// The pyramid of a picture of odd sides in memory: every tile dzsave would
// write, each holding the pixels of its level, the picture halved by hand;
// the description, the page's picture (the largest level of at most 1024
// pixels a side, here the picture itself) and the viewer's files, copied.
// planSplit lists what the split writes.
TEST(ZoomSplit, EveryTileHoldsItsLevelsPixels) {
  NEED_VIEWER();
  for (const QImage& picture :
       {toImage(patternPicture(67, 35)), withAlpha(toImage(patternPicture(67, 35)))}) {
    SCOPED_TRACE(picture.hasAlphaChannel() ? "with alpha" : "opaque");
    const QImage::Format format = picture.format();
    const ZoomTiles tiles{16, 2};
    const ZoomPyramid pyramid(picture.size(), tiles);
    QTemporaryDir start;
    SplitRequest r = zoomRequest(start.path(), Format{"png"}, tiles);
    r.picture = toPicture(picture);
    const SplitResult result = runSplit(r);
    const SplitResult plan = planSplit(r);
    EXPECT_EQ(plan.files, result.files);
    EXPECT_EQ(pieceCount(r), pyramid.tileCount() + 1);

    const QDir out(result.outputFolder);
    QImage level = picture;
    QStringList expected;
    for (int l = pyramid.maxLevel(); l >= 0; --l) {
      for (int row = 0; row < pyramid.rows(l); ++row) {
        for (int column = 0; column < pyramid.columns(l); ++column) {
          const QString file = kt::pages::zoomTileFile("pic", l, column, row, ".png");
          expected.append(file);
          const QRect area = pyramid.tile(l, column, row);
          EXPECT_EQ(QImage(out.filePath(file)).convertToFormat(format), level.copy(area))
              << file.toStdString();
        }
      }
      level = halvedByHand(level);
    }
    for (const QString& file : kt::pages::viewerFiles(KT_VIEWER_DIR)) {
      expected.append("openseadragon/" + file);
      EXPECT_EQ(readFile(out.filePath("openseadragon/" + file)),
                readFile(QStringLiteral(KT_VIEWER_DIR "/") + file));
    }
    expected << "pic.dzi"
             << "pic.htm"
             << "pic.png";
    expected.sort();
    EXPECT_EQ(filesUnder(result.outputFolder), expected);
    EXPECT_EQ(readFile(out.filePath("pic.dzi")), kt::pages::dziText(pyramid, ".png"));
    EXPECT_EQ(QImage(out.filePath("pic.png")).convertToFormat(format), picture);
    EXPECT_EQ(result.pagePath, out.filePath("pic.htm"));
    EXPECT_EQ(result.files.last(), result.pagePath);
  }
}

// A picture streamed while it is read gives the files of the picture in
// memory, byte for byte, whatever the threads, while its reading holds a
// few rows of tiles; a preview level taller than that is held whole, as it
// is one piece.
TEST(ZoomSplit, StreamedPictureGivesTheSameFilesHoldingFewRows) {
  NEED_VIEWER();
  const kt::raster::Picture source = patternPicture(3000, 1800);
  QTemporaryDir whole;
  SplitRequest a = zoomRequest(whole.path(), Format::Jpeg, {64, 1});
  a.picture = source;
  const SplitResult expected = runSplit(a);
  for (const int threads : {1, 2, 7}) {
    SCOPED_TRACE(threads);
    QTemporaryDir streamed;
    StreamedRows rows(source.width(), source.height(), false, 0);
    const Reading reading(source, rows);
    SplitRequest b = zoomRequest(streamed.path(), Format::Jpeg, {64, 1});
    b.threads = threads;
    b.rows = &rows;
    b.arrival = &rows;
    const SplitResult got = runSplit(b);
    ASSERT_EQ(got.files.size(), expected.files.size());
    for (int i = 0; i < expected.files.size(); ++i) {
      ASSERT_EQ(QDir(got.outputFolder).relativeFilePath(got.files[i]),
                QDir(expected.outputFolder).relativeFilePath(expected.files[i]));
      EXPECT_EQ(readFile(got.files[i]), readFile(expected.files[i]))
          << expected.files[i].toStdString();
    }
    // Its ahead rows and a few rows of tiles (66 rows each): those being
    // cut, those the halving still reads, and the chunks they are let go in.
    EXPECT_LE(rows.mostRowsHeld(), rows.aheadRows() + 4 * 66 + 4 * StreamedRows::kChunkRows);
  }
}

// What cannot be made is refused before anything is written, the output
// folder included; a cancel leaves no empty folder of tiles behind, and a
// reading that fails leaves nothing.
TEST(ZoomSplit, RefusalsCancelAndFailedReading) {
  NEED_VIEWER();
  const struct {
    const char* name;
    Format format;
    bool lossless;
    ZoomTiles tiles;
    QString viewer;
    std::size_t maxPieces;
    std::string error;
  } cases[] = {
      {"gif",
       Format::Gif,
       false,
       {16, 0},
       KT_VIEWER_DIR,
       1000,
       "The zoom page's tiles are JPEG, PNG, WebP or AVIF pictures, not gif"},
      // A picture held in memory has no JPEG data to cut its tiles from.
      {"lossless jpeg",
       Format::Jpeg,
       true,
       {16, 0},
       KT_VIEWER_DIR,
       1000,
       "The zoom page's full-resolution tiles are cut losslessly from the picture's own JPEG "
       "data, and this picture is not a JPEG file."},
      {"tile 0",
       Format::Jpeg,
       false,
       {0, 0},
       KT_VIEWER_DIR,
       1000,
       "The zoom page's tile size 0 is not from 1 to 8192 pixels"},
      {"tile 8193",
       Format::Jpeg,
       false,
       {8193, 0},
       KT_VIEWER_DIR,
       1000,
       "The zoom page's tile size 8193 is not from 1 to 8192 pixels"},
      {"overlap 9",
       Format::Jpeg,
       false,
       {256, 9},
       KT_VIEWER_DIR,
       1000,
       "The zoom page's tile overlap 9 is not from 0 to 8 pixels (at most 8, and less than the "
       "tile size)"},
      {"overlap of the tile",
       Format::Jpeg,
       false,
       {4, 4},
       KT_VIEWER_DIR,
       1000,
       "The zoom page's tile overlap 4 is not from 0 to 3 pixels (at most 8, and less than the "
       "tile size)"},
      {"no viewer", Format::Jpeg, false, {16, 0}, "", 1000, ""},
      {"too many",
       Format::Jpeg,
       false,
       {16, 0},
       KT_VIEWER_DIR,
       20,
       "The split would write 22 pieces, more than the limit of 20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir start;
    QTemporaryDir emptyViewer;
    SplitRequest r = zoomRequest(start.path(), c.format, c.tiles);
    r.picture = patternPicture(60, 40);
    r.lossless = c.lossless;
    r.maxPieces = c.maxPieces;
    r.viewerFolder = c.viewer.isEmpty() ? emptyViewer.path() : c.viewer;
    const std::string error =
        c.error.empty()
            ? "The zoom page needs the viewer's file " +
                  QDir(emptyViewer.path()).filePath("openseadragon.min.js").toStdString() +
                  ", which is missing"
            : c.error;
    EXPECT_EQ(errorOf(r), error);
    try {
      planSplit(r);
      ADD_FAILURE() << "the plan was not refused";
    } catch (const kt::Error& e) {
      EXPECT_EQ(e.what(), error);
    }
    EXPECT_TRUE(QDir(start.path()).isEmpty());
  }

  for (const bool streams : {false, true}) {
    SCOPED_TRACE(streams);
    const kt::raster::Picture source = patternPicture(300, 900);
    QTemporaryDir start;
    StreamedRows rows(source.width(), source.height(), false, 0);
    std::optional<Reading> reading;
    SplitRequest r = zoomRequest(start.path(), Format::Jpeg, {32, 0});
    if (streams) {
      reading.emplace(source, rows);
      r.rows = &rows;
      r.arrival = &rows;
    } else {
      r.picture = source;
    }
    r.progress = [](std::size_t saved, std::size_t) { return saved < 10; };
    EXPECT_THROW(runSplit(r), SplitCancelled);
    // The tiles saved stay, in their folders; no folder is left empty.
    const QStringList files = filesUnder(QDir(start.path()).filePath("pic"));
    EXPECT_EQ(files.size(), 10);
    QDirIterator folders(QDir(start.path()).filePath("pic"), QDir::Dirs | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (folders.hasNext()) {
      const QString folder = folders.next();
      EXPECT_FALSE(QDir(folder).isEmpty()) << folder.toStdString();
    }
  }

  const kt::raster::Picture source = patternPicture(300, 900);
  QTemporaryDir start;
  StreamedRows rows(source.width(), source.height(), false, 0);
  const Reading reading(source, rows, 700);
  SplitRequest r = zoomRequest(start.path(), Format::Jpeg, {32, 0});
  r.rows = &rows;
  r.arrival = &rows;
  EXPECT_EQ(errorOf(r), "the file ends too soon");
  EXPECT_TRUE(QDir(start.path()).isEmpty());
}

// The page: the picture's name as its title, the viewer's script and
// buttons beside it, the pyramid's description as the .dzi has it, the
// tiles' folder addressed percent-encoded (a name with a quote, a space and
// a line feed), and a picture without script: the largest level of at most
// 1024 pixels a side.
TEST(ZoomSplit, PageDescribesThePyramid) {
  NEED_VIEWER();
  QTemporaryDir start;
  SplitRequest r = zoomRequest(start.path(), Format::Jpeg, {254, 1});
  r.picture = patternPicture(2100, 900);
  r.pictureName = QStringLiteral("a \"b\"\n<c>");
  const SplitResult result = runSplit(r);
  const QByteArray page = readFile(result.pagePath);
  for (const QByteArray& line : {
           QByteArray("<title>a &quot;b&quot;&#10;&lt;c&gt;</title>"),
           QByteArray("<script src=\"openseadragon/openseadragon.min.js\"></script>"),
           QByteArray("prefixUrl: \"openseadragon/images/\","),
           QByteArray("Url: \"a%20%22b%22%0A%3Cc%3E_files/\","),
           QByteArray("Format: \"jpg\","),
           QByteArray("Overlap: \"1\","),
           QByteArray("TileSize: \"254\","),
           QByteArray("Size: {Width: \"2100\", Height: \"900\"}"),
           QByteArray("<noscript><img src=\"a%20%22b%22%0A%3Cc%3E.jpg\" width=\"525\" "
                      "height=\"225\" alt=\"a &quot;b&quot;&#10;&lt;c&gt;\"></noscript>"),
       }) {
    EXPECT_TRUE(page.contains(line)) << line.toStdString();
  }
  const QImage preview(QDir(result.outputFolder).filePath(r.pictureName + ".jpg"));
  EXPECT_EQ(preview.size(), QSize(525, 225));
  EXPECT_TRUE(
      QFileInfo::exists(QDir(result.outputFolder).filePath(r.pictureName + "_files/12/8_3.jpg")));
}

// --tile, --overlap and --zoom-layout, and the rules of the zoom page on
// the command line; a JPEG file split into its pyramid and into its IIIF
// tree from the command line.
TEST(ZoomSplit, CommandLine) {
  QTemporaryDir dir;
  const QString picture = dir.filePath("pic.jpg");
  ASSERT_TRUE(toImage(patternPicture(300, 200)).save(picture, "JPEG", 90));
  const struct {
    QStringList args;
    QString error;
  } refusals[] = {
      {{"--page", "zoom", "--tile", "0"}, "--tile: '0' is not a number from 1 to 8192"},
      {{"--page", "zoom", "--overlap", "9"}, "--overlap: '9' is not a number from 0 to 8"},
      {{"--page", "zoom", "--tile", "8", "--overlap", "8"},
       "--overlap 8 is not less than the tile size 8"},
      {{"--tile", "512"}, "--tile and --overlap are for the zoom page; add --page zoom"},
      {{"--page", "zoom", "--piece", "100x100"},
       "--piece is for the pieces of a layout; the zoom page is cut into the tiles of --tile"},
      {{"--page", "zoom", "--grid", "2x2"},
       "--grid is for the pieces of a layout; the zoom page is cut into the tiles of --tile"},
      {{"--zoom-layout", "iiif"}, "--zoom-layout is for the zoom page; add --page zoom"},
      {{"--page", "zoom", "--zoom-layout", "tms"}, "--zoom-layout: 'tms' is none of dzi, iiif"},
      {{"--page", "zoom", "--zoom-layout", "iiif", "--overlap", "1"},
       "--overlap is for the Deep Zoom layout; IIIF tiles do not overlap"},
  };
  for (const auto& c : refusals) {
    const ToolRun run = runSplitTool(c.args + QStringList{"--out", dir.path(), picture});
    EXPECT_EQ(run.code, 1) << c.args.join(' ').toStdString();
    EXPECT_EQ(run.err, "tilvara-split: " + c.error + "\n");
  }
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("pic")));

  if (!haveViewer()) GTEST_SKIP() << "the build could not fetch OpenSeadragon from npm";
  const ToolRun run = runSplitTool({"--page", "zoom", "--tile", "128", "--overlap", "1",
                                    "--quality", "75", "--out", dir.path(), "--quiet", picture});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  const QString out = dir.filePath("pic");
  EXPECT_EQ(QImage(out + "/pic_files/9/2_1.jpg").size(), QSize(45, 73));
  EXPECT_EQ(QImage(out + "/pic_files/0/0_0.jpg").size(), QSize(1, 1));
  EXPECT_TRUE(readFile(out + "/pic.dzi").contains("TileSize=\"128\""));
  EXPECT_TRUE(QFileInfo::exists(out + "/openseadragon/LICENSE.txt"));

  // The same picture's IIIF tree, in place of the Deep Zoom files.
  const ToolRun iiif =
      runSplitTool({"--page", "zoom", "--zoom-layout", "iiif", "--tile", "128", "--overlap", "0",
                    "--out", dir.filePath("iiif"), "--quiet", picture});
  ASSERT_EQ(iiif.code, 0) << iiif.err.toStdString();
  const QString tree = dir.filePath("iiif/pic/pic");
  EXPECT_EQ(QImage(tree + "/256,128,44,72/44,72/0/default.jpg").size(), QSize(44, 72));
  EXPECT_EQ(QImage(tree + "/full/1,1/0/default.jpg").size(), QSize(1, 1));
  EXPECT_TRUE(readFile(tree + "/info.json").contains("\"width\": 128, \"height\": 128"));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("iiif/pic/pic.dzi")));
}

// The IIIF tree's files in the canonical form of the Image API 3.0: the
// tile's area in the picture (its level's pixels times the scale factor,
// cut at the picture's sides) or "full", its size in the level or "max";
// the tiles vips dzsave --layout iiif3 8.14 writes for 1900 x 1300 in tiles
// of 256 where a level has more than one.
TEST(ZoomIiifLayout, TileFilesInCanonicalForm) {
  const struct {
    QSize picture;
    int tile;
    int halvings;
    int column, row;
    const char* file;
  } cases[] = {
      {{1900, 1300}, 256, 0, 0, 0, "pic/0,0,256,256/256,256/0/default.jpg"},
      {{1900, 1300}, 256, 0, 7, 5, "pic/1792,1280,108,20/108,20/0/default.jpg"},
      {{1900, 1300}, 256, 2, 1, 1, "pic/1024,1024,876,276/219,69/0/default.jpg"},
      {{1900, 1300}, 256, 1, 3, 0, "pic/1536,0,364,512/182,256/0/default.jpg"},
      {{1900, 1300}, 256, 3, 0, 0, "pic/full/238,163/0/default.jpg"},
      {{1900, 1300}, 256, 11, 0, 0, "pic/full/1,1/0/default.jpg"},
      {{200, 100}, 256, 0, 0, 0, "pic/full/max/0/default.jpg"},
      {{256, 256}, 256, 0, 0, 0, "pic/full/max/0/default.jpg"},
      {{512, 512}, 256, 1, 0, 0, "pic/full/256,256/0/default.jpg"},
      {{100, 1000}, 256, 0, 0, 3, "pic/0,768,100,232/100,232/0/default.jpg"},
      {{5, 3}, 1, 1, 2, 1, "pic/4,2,1,1/1,1/0/default.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ZoomPyramid pyramid(c.picture, {c.tile, 0, ZoomLayout::Iiif});
    const int level = pyramid.maxLevel() - c.halvings;
    EXPECT_EQ(kt::pages::zoomTileFile(pyramid, QStringLiteral("pic"), level, c.column, c.row,
                                      QStringLiteral(".jpg")),
              QLatin1String(c.file));
  }
  const ZoomPyramid dzi({1900, 1300}, {256, 0});
  EXPECT_EQ(kt::pages::zoomTileFile(dzi, "pic", 11, 7, 5, ".jpg"), "pic_files/11/7_5.jpg");
  EXPECT_EQ(kt::pages::zoomDescriptionFile(dzi, "pic"), "pic.dzi");
}

// info.json, byte for byte: every scale factor down to the one-pixel level,
// the sizes of the levels stored whole below the picture, and the format
// of tiles that are not JPEG.
TEST(ZoomIiifLayout, InfoJson) {
  const ZoomPyramid pyramid({300, 200}, {256, 0, ZoomLayout::Iiif});
  EXPECT_EQ(kt::pages::zoomDescriptionFile(pyramid, "a b"), "a b/info.json");
  EXPECT_EQ(kt::pages::zoomDescription(pyramid, "a b", ".webp"),
            QByteArray("{\n"
                       "  \"@context\": \"http://iiif.io/api/image/3/context.json\",\n"
                       "  \"id\": \"a%20b\",\n"
                       "  \"type\": \"ImageService3\",\n"
                       "  \"protocol\": \"http://iiif.io/api/image\",\n"
                       "  \"profile\": \"level0\",\n"
                       "  \"width\": 300,\n"
                       "  \"height\": 200,\n"
                       "  \"preferredFormats\": [\"webp\"],\n"
                       "  \"extraFormats\": [\"webp\"],\n"
                       "  \"sizes\": [\n"
                       "    {\"width\": 1, \"height\": 1},\n"
                       "    {\"width\": 2, \"height\": 1},\n"
                       "    {\"width\": 3, \"height\": 2},\n"
                       "    {\"width\": 5, \"height\": 4},\n"
                       "    {\"width\": 10, \"height\": 7},\n"
                       "    {\"width\": 19, \"height\": 13},\n"
                       "    {\"width\": 38, \"height\": 25},\n"
                       "    {\"width\": 75, \"height\": 50},\n"
                       "    {\"width\": 150, \"height\": 100}\n"
                       "  ],\n"
                       "  \"tiles\": [\n"
                       "    {\"width\": 256, \"height\": 256, \"scaleFactors\": [1, 2, 4, 8, 16, "
                       "32, 64, 128, 256, 512]}\n"
                       "  ]\n"
                       "}\n"));
  // Tiles of a pixel: only the one-pixel level is stored whole; JPEG needs
  // no format.
  const QByteArray small =
      kt::pages::iiifInfo(ZoomPyramid({3, 2}, {1, 0, ZoomLayout::Iiif}), "p", ".jpg");
  EXPECT_TRUE(small.contains("\"sizes\": [\n    {\"width\": 1, \"height\": 1}\n  ],\n"));
  EXPECT_FALSE(small.contains("Formats"));
  EXPECT_TRUE(small.contains("\"scaleFactors\": [1, 2, 4]}"));
}

// The IIIF tree of a picture of odd sides: every file a level 0 client
// asks for, as the Image API computes the tiles of each scale factor, holds
// the pixels of the picture halved by hand that often; the tree holds
// nothing else, and there is no Deep Zoom description. The page holds
// info.json as its tile source. Overlapping tiles are refused.
TEST(ZoomSplit, IiifTreeAsClientsAskForIt) {
  NEED_VIEWER();
  const QImage picture = toImage(patternPicture(67, 35));
  const ZoomTiles tiles{16, 0, ZoomLayout::Iiif};
  const ZoomPyramid pyramid(picture.size(), tiles);
  QTemporaryDir start;
  SplitRequest r = zoomRequest(start.path(), Format{"png"}, tiles);
  r.picture = toPicture(picture);
  const SplitResult result = runSplit(r);
  EXPECT_EQ(planSplit(r).files, result.files);
  const QDir out(result.outputFolder);

  QStringList expected{"pic/info.json"};
  QImage level = picture;
  for (int s = 1; s <= 128; s *= 2) {
    for (int y = 0; y < 35; y += 16 * s) {
      for (int x = 0; x < 67; x += 16 * s) {
        const int w = std::min(16 * s, 67 - x), h = std::min(16 * s, 35 - y);
        const QSize size((w + s - 1) / s, (h + s - 1) / s);
        const QString region = w == 67 && h == 35
                                   ? QStringLiteral("full")
                                   : QStringLiteral("%1,%2,%3,%4").arg(x).arg(y).arg(w).arg(h);
        const QString file =
            QStringLiteral("pic/%1/%2,%3/0/default.png")
                .arg(region, QString::number(size.width()), QString::number(size.height()));
        expected.append(file);
        EXPECT_EQ(QImage(out.filePath(file)).convertToFormat(picture.format()),
                  level.copy(QRect(QPoint(x / s, y / s), size)))
            << file.toStdString();
      }
    }
    level = halvedByHand(level);
  }
  QStringList tree = filesUnder(out.filePath("pic"));
  for (QString& file : tree) file.prepend("pic/");
  expected.sort();
  EXPECT_EQ(tree, expected);
  EXPECT_FALSE(QFileInfo::exists(out.filePath("pic.dzi")));
  EXPECT_FALSE(QFileInfo::exists(out.filePath("pic_files")));
  const QByteArray info = readFile(out.filePath("pic/info.json"));
  EXPECT_EQ(info, kt::pages::iiifInfo(pyramid, "pic", ".png"));
  EXPECT_TRUE(info.contains("\"scaleFactors\": [1, 2, 4, 8, 16, 32, 64, 128]"));
  // The page's lines end in CR LF.
  QByteArray inPage = "    tileSources: ";
  for (const QByteArray& line : info.trimmed().split('\n')) inPage += line + "\r\n    ";
  inPage.chop(4);
  EXPECT_TRUE(readFile(result.pagePath).contains(inPage + "  });")) << inPage.toStdString();

  QTemporaryDir refused;
  SplitRequest overlapping = zoomRequest(refused.path(), Format{"png"}, {16, 1, ZoomLayout::Iiif});
  overlapping.picture = toPicture(picture);
  EXPECT_EQ(errorOf(overlapping),
            "The zoom page's IIIF tiles do not overlap; the tile overlap 1 must be 0");
  EXPECT_TRUE(QDir(refused.path()).isEmpty());
}
