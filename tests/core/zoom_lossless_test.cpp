// The zoom page with lossless JPEG tiles: the full-resolution level cut
// from the picture's own JPEG data (each tile the bytes jpegtran writes for
// its crop, the edge tiles' smaller areas included, and after the picture's
// EXIF turn), every other file the compressed pyramid's; what cannot be cut
// so refused with its cause, and --lossless=auto compressing it instead.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include "pages/zoom_pyramid.h"
#include "pages/zoom_viewer.h"
#include "picture_files.h"
#include "split/lossless_source.h"
#include "split/picture_file_split.h"
#include "split/split_command.h"
#include "split_test_support.h"
#include "split_tool_run.h"
#include "tests/core/picture_images.h"

using kt::test::toImage;
using kt::test::toPicture;

using kt::pages::ZoomPyramid;
using kt::pages::ZoomTiles;
using kt::test::runSplitTool;
using kt::test::ToolRun;
using namespace kt::split;
using namespace kt::split::testing;

namespace {

const QString kCjpeg = QStringLiteral("/usr/bin/cjpeg");
const QString kJpegtran = QStringLiteral("/usr/bin/jpegtran");

bool haveTools() {
  return QFileInfo::exists(QStringLiteral(KT_VIEWER_DIR "/") + kt::pages::kViewerScript) &&
         toolExists(kCjpeg) && toolExists(kJpegtran);
}

#define NEED_TOOLS()                                                                  \
  if (!haveTools())                                                                   \
  GTEST_SKIP() << "needs the viewer (OpenSeadragon from npm) and cjpeg and jpegtran " \
                  "(libjpeg-turbo-progs)"

// A JPEG file of the pattern picture compressed by cjpeg with `options`;
// with an EXIF block of the orientation when it is not 1.
QString makeJpeg(const QTemporaryDir& dir, QSize size, const QStringList& options,
                 int orientation = 1) {
  const kt::raster::Picture picture = patternPicture(size.width(), size.height());
  const QString ppm = dir.filePath("picture.ppm");
  EXPECT_TRUE(writeFile(ppm, QByteArray("P6\n") + QByteArray::number(size.width()) + ' ' +
                                 QByteArray::number(size.height()) + "\n255\n" +
                                 rgbBytes(picture)));
  int code = 0;
  QByteArray jpeg =
      runTool(kCjpeg, QStringList{"-quality", "90"} + options + QStringList{ppm}, code);
  EXPECT_EQ(code, 0);
  if (orientation != 1) {
    const QByteArray exif = QByteArray("Exif\0\0", 6) + kt::test::exifOrientationBlock(orientation);
    const auto length = static_cast<int>(exif.size() + 2);
    QByteArray marker("\xFF\xE1");
    marker += static_cast<char>(length >> 8);
    marker += static_cast<char>(length & 0xFF);
    jpeg.insert(2, marker + exif);
  }
  QString path = dir.filePath("pic.jpg");
  EXPECT_TRUE(writeFile(path, jpeg));
  return path;
}

// The files under a folder, relative to it, sorted.
QStringList relativeFiles(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

ToolRun zoomRun(const QString& picture, const QString& out, ZoomTiles tiles,
                const QStringList& more) {
  return runSplitTool(QStringList{"--page", "zoom", "--tile", QString::number(tiles.size),
                                  "--overlap", QString::number(tiles.overlap), "--quality", "75",
                                  "--quiet", "--out", out} +
                      more + QStringList{picture});
}

// jpegtran's crop of the area of the picture, turned first by `turn`.
QByteArray jpegtranCrop(const QString& picture, const QRect& area, const QStringList& turn = {}) {
  const QString crop = QStringLiteral("%1x%2+%3+%4")
                           .arg(area.width())
                           .arg(area.height())
                           .arg(area.left())
                           .arg(area.top());
  int code = 0;
  QByteArray bytes = runTool(
      kJpegtran, QStringList{"-copy", "none"} + turn + QStringList{"-crop", crop, picture}, code);
  EXPECT_EQ(code, 0);
  return bytes;
}

}  // namespace

// Samplings and tile sizes with tiles at the right and bottom edges smaller
// than the rest (and their blocks partial), a picture smaller than a tile
// (its one tile and the page's picture both the whole picture), and a
// picture turned upright by its EXIF orientation, which swaps the 4:2:2
// grid's axes.
TEST(ZoomLossless, BaseTilesAreJpegtranCropsAndTheRestTheCompressedPyramid) {
  NEED_TOOLS();
  const struct {
    const char* name;
    QStringList cjpeg;
    QSize stored;
    int tile;
    int orientation;
    QStringList turn;  // jpegtran's words for the same turn
  } cases[] = {
      {"4:2:0, edges of 44 x 8", {"-sample", "2x2"}, {300, 200}, 64, 1, {}},
      {"4:2:2, tile 32", {"-sample", "2x1"}, {250, 170}, 32, 1, {}},
      {"4:4:4, tile 24", {"-sample", "1x1"}, {100, 70}, 24, 1, {}},
      {"grey, tile 40", {"-grayscale"}, {130, 90}, 40, 1, {}},
      {"smaller than a tile", {"-sample", "2x2"}, {90, 60}, 256, 1, {}},
      {"turned by EXIF 6", {"-sample", "2x1"}, {96, 64}, 16, 6, {"-rotate", "90"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString picture = makeJpeg(dir, c.stored, c.cjpeg, c.orientation);
    const ZoomTiles tiles{c.tile, 0};
    const ToolRun lossless = zoomRun(picture, dir.filePath("lossless"), tiles, {"--lossless"});
    ASSERT_EQ(lossless.code, 0) << lossless.err.toStdString();
    const ToolRun compressed = zoomRun(picture, dir.filePath("compressed"), tiles, {});
    ASSERT_EQ(compressed.code, 0) << compressed.err.toStdString();
    const QString ours = dir.filePath("lossless/pic");
    const QString again = dir.filePath("compressed/pic");
    const QStringList files = relativeFiles(ours);
    ASSERT_EQ(files, relativeFiles(again));

    const QSize upright = c.orientation >= 5 ? c.stored.transposed() : c.stored;
    const ZoomPyramid pyramid(upright, tiles);
    const QString base = QStringLiteral("pic_files/%1/").arg(pyramid.maxLevel());
    int cut = 0;
    for (int row = 0; row < pyramid.rows(pyramid.maxLevel()); ++row) {
      for (int column = 0; column < pyramid.columns(pyramid.maxLevel()); ++column) {
        const QByteArray expected =
            jpegtranCrop(picture, pyramid.tile(pyramid.maxLevel(), column, row), c.turn);
        const QString name = base + QStringLiteral("%1_%2.jpg").arg(column).arg(row);
        EXPECT_TRUE(readFile(ours + '/' + name) == expected) << name.toStdString();
        ++cut;
      }
    }
    // The page's picture is a whole level: cut whole where it is the picture itself.
    const bool wholeCut = pyramid.previewLevel() == pyramid.maxLevel();
    if (wholeCut) {
      int code = 0;
      EXPECT_TRUE(
          readFile(ours + "/pic.jpg") ==
          runTool(kJpegtran, QStringList{"-copy", "none"} + c.turn + QStringList{picture}, code));
    }
    for (const QString& file : files) {
      if (file.startsWith(base) || (wholeCut && file == "pic.jpg")) continue;
      EXPECT_TRUE(readFile(ours + '/' + file) == readFile(again + '/' + file))
          << file.toStdString();
    }
    EXPECT_GT(cut, 0);
  }
}

// Tiles that would not start on the block grid, and a picture without JPEG
// data, are refused with the cause and nothing is written; --lossless=auto
// compresses the tiles again instead, with a warning, as the compressed
// pyramid has them. A picture no larger than a tile takes any tile size.
TEST(ZoomLossless, RefusalsAndTheAutomaticFallback) {
  NEED_TOOLS();
  QTemporaryDir dir;
  const QString picture = makeJpeg(dir, {300, 200}, {"-sample", "2x2"});
  const QString png = dir.filePath("other.png");
  ASSERT_TRUE(toImage(patternPicture(300, 200)).save(png));
  const QString hint = QStringLiteral(" (--lossless=auto compresses the tiles again)");
  const struct {
    QString picture;
    ZoomTiles tiles;
    QString error;
  } refusals[] = {
      {picture,
       {256, 1},
       "Lossless JPEG tiles cannot overlap: with an overlap of 1, every tile but the first of a "
       "row or column starts off the picture's 16 \u00d7 16 block grid; use an overlap of 0." +
           hint},
      {picture,
       {100, 0},
       "Lossless JPEG tiles of 100 pixels do not start on the picture's 16 \u00d7 16 block "
       "grid: the tile size must be a multiple of 16 pixels, such as 96 or 112." +
           hint},
      {picture,
       {10, 0},
       "Lossless JPEG tiles of 10 pixels do not start on the picture's 16 \u00d7 16 block "
       "grid: the tile size must be a multiple of 16 pixels, such as 16." +
           hint},
      {png,
       {256, 0},
       QDir::toNativeSeparators(png) +
           " is not a JPEG file; lossless JPEG pieces are cut from a JPEG picture's own data."},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.error.toStdString());
    const ToolRun run = zoomRun(r.picture, dir.filePath("out"), r.tiles, {"--lossless"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "tilvara-split: " + r.error + "\n");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/pic")));
  }

  const ToolRun fallback = zoomRun(picture, dir.filePath("auto"), {100, 0}, {"--lossless=auto"});
  EXPECT_EQ(fallback.code, 2);
  EXPECT_EQ(fallback.err,
            "tilvara-split: warning: Lossless JPEG tiles of 100 pixels do not start on the "
            "picture's 16 \u00d7 16 block grid: the tile size must be a multiple of 16 pixels, "
            "such as 96 or 112. The pieces were compressed again at quality 75.\n");
  const ToolRun compressed = zoomRun(picture, dir.filePath("compressed"), {100, 0}, {});
  ASSERT_EQ(compressed.code, 0);
  const QStringList files = relativeFiles(dir.filePath("auto/pic"));
  ASSERT_EQ(files, relativeFiles(dir.filePath("compressed/pic")));
  for (const QString& file : files) {
    EXPECT_TRUE(readFile(dir.filePath("auto/pic/") + file) ==
                readFile(dir.filePath("compressed/pic/") + file))
        << file.toStdString();
  }

  // One tile a level: no tile but the first, so no grid to start on.
  const ToolRun small = zoomRun(makeJpeg(dir, {90, 60}, {"-sample", "2x2"}), dir.filePath("small"),
                                {100, 3}, {"--lossless"});
  EXPECT_EQ(small.code, 0) << small.err.toStdString();

  // A request without the picture's JPEG data (a picture in memory).
  QTemporaryDir start;
  SplitRequest request;
  request.startDir = start.path();
  request.pictureName = QStringLiteral("pic");
  request.format = Format::Jpeg;
  request.lossless = true;
  request.page = PageStyle::Zoom;
  request.viewerFolder = QStringLiteral(KT_VIEWER_DIR);
  request.picture = patternPicture(60, 40);
  EXPECT_EQ(errorOf(request),
            "The zoom page's full-resolution tiles are cut losslessly from the picture's own JPEG "
            "data, and this picture is not a JPEG file.");
  EXPECT_TRUE(QDir(start.path()).isEmpty());
}

// The window's split: the picture in memory, its JPEG data kept from its
// load, turned upright as it shows.
TEST(ZoomLossless, LoadedPictureWithItsJpegData) {
  NEED_TOOLS();
  QTemporaryDir dir;
  const QString picture = makeJpeg(dir, {96, 160}, {"-sample", "2x2"}, 8);
  const QImage shown =
      QImage(picture).convertToFormat(QImage::Format_RGB32).transformed(QTransform().rotate(-90));
  ASSERT_EQ(shown.size(), QSize(160, 96));
  const LoadedJpeg loaded = LoadedJpeg::read(picture, true, shown.size());
  ASSERT_TRUE(loaded.present());
  SplitRequest request;
  request.startDir = dir.filePath("out");
  ASSERT_TRUE(QDir().mkpath(request.startDir));
  request.pictureName = QStringLiteral("pic");
  request.format = Format::Jpeg;
  request.lossless = true;
  request.jpegSource = loaded.source();
  request.page = PageStyle::Zoom;
  request.zoomTiles = {32, 0};
  request.viewerFolder = QStringLiteral(KT_VIEWER_DIR);
  request.picture = toPicture(shown);
  const SplitResult result = runSplit(request);
  const ZoomPyramid pyramid(shown.size(), request.zoomTiles);
  for (int row = 0; row < pyramid.rows(pyramid.maxLevel()); ++row) {
    for (int column = 0; column < pyramid.columns(pyramid.maxLevel()); ++column) {
      const QString name =
          QStringLiteral("pic_files/%1/%2_%3.jpg").arg(pyramid.maxLevel()).arg(column).arg(row);
      EXPECT_TRUE(
          readFile(QDir(result.outputFolder).filePath(name)) ==
          jpegtranCrop(picture, pyramid.tile(pyramid.maxLevel(), column, row), {"-rotate", "270"}))
          << name.toStdString();
    }
  }
  EXPECT_EQ(QImage(QDir(result.outputFolder).filePath("pic_files/7/2_1.jpg")).size(),
            QSize(16, 16));
}

// A split that ends early (a cancel) while tiles wait for rows of blocks
// not read yet ends, with the tiles saved so far and no empty folder.
TEST(ZoomLossless, CancelWhileTilesWaitForTheirBlocks) {
  NEED_TOOLS();
  QTemporaryDir dir;
  const QString picture = makeJpeg(dir, {640, 2400}, {"-sample", "2x2"});
  SplitRequest request;
  request.startDir = dir.filePath("out");
  ASSERT_TRUE(QDir().mkpath(request.startDir));
  request.format = Format::Jpeg;
  request.quality = 75;
  request.lossless = true;
  request.page = PageStyle::Zoom;
  request.zoomTiles = {16, 0};
  request.viewerFolder = QStringLiteral(KT_VIEWER_DIR);
  request.threads = 4;
  request.progress = [](std::size_t saved, std::size_t) { return saved < 30; };
  PictureFileOptions options;
  options.losslessAutomatic = false;
  EXPECT_THROW(splitPictureFile(
                   picture, request, [](QSize, QStringList&) { return SplitLayout{}; }, options),
               SplitCancelled);
  QDirIterator folders(dir.filePath("out/pic"), QDir::Dirs | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
  while (folders.hasNext()) {
    const QString folder = folders.next();
    EXPECT_FALSE(QDir(folder).isEmpty()) << folder.toStdString();
  }
}
