#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <climits>
#include <optional>
#include <string>

#include "gif_test_support.h"
#include "pages/rect_page.h"
#include "picture_fixture.h"
#include "platform/error.h"
#include "raster/picture.h"
#include "rect_fixture.h"
#include "split/split_command.h"
#include "split_test_support.h"
#include "test_files.h"

using kt::raster::Picture;

using kt::pages::buildRectGrid;
using kt::pages::isCleared;
using kt::pages::pageFileBytes;
using kt::pages::rectCellLine;
using kt::pages::RectGrid;
using kt::pages::rectScriptLines;
using kt::pages::rectTableLines;

using namespace kt::split;
using namespace kt::split::testing;
using kt::workspace::TMRect;

namespace {

using kt::test::rect;

SplitRequest request(const Picture& picture, const QString& startDir, std::vector<TMRect> rects,
                     Format format = Format::Jpeg) {
  SplitRequest r;
  r.picture = picture;
  r.startDir = startDir;
  r.pictureName = "pic";
  r.format = format;
  r.quality = 90;
  r.layout = RectsLayout{std::move(rects)};
  return r;
}

QStringList textOf(const PageLines& lines) {
  QStringList out;
  for (const QByteArray& line : lines) out.append(QString::fromLatin1(line));
  return out;
}

QStringList baseNames(const QStringList& paths) {
  QStringList out;
  for (const QString& path : paths) out.append(QFileInfo(path).fileName());
  return out;
}

gif_test::Bytes bytesOf(const QByteArray& data) {
  return gif_test::Bytes(data.begin(), data.end());
}

// The spacer: GIF89a, 1 by 1, graphic control block with transparency on
// index 0, a one-white-pixel table written as two entries.
const QByteArray kSpacer = QByteArray::fromHex(
    "474946383961"
    "01000100000000"
    "21F90401000000"
    "00"
    "2C00000000010001"
    "0080"
    "FFFFFF000000"
    "0202440100"
    "3B");

// The rollover script as the page holds it: tab count, then the text.
QStringList expectedScript() {
  const std::pair<int, const char*> lines[] = {
      {0, "<SCRIPT>"},
      {0, "<!--"},
      {0, "// Handles rollover images for NN3+ and IE4+"},
      {0, "var loaded = new Array();"},
      {0, "function F_loadRollover(image,imageName) {"},
      {1, "if (image && image.src &&"},
      {2, "(null == image.out || typeof(image.out) == typeof(void(0)))) {"},
      {2, "s = image.src;"},
      {2, "image.out = new Image();"},
      {2, "image.out.src = s;"},
      {2, "image.over = new Image();"},
      {2, R"(if (imageName.lastIndexOf(' / ') >= 0 || imageName.lastIndexOf(' \\ ') >=0) {)"},
      {3, "s = imageName;"},
      {2, "} else {"},
      {3, "i = s.lastIndexOf(' / ');"},
      {3, R"(if (i<0) i = s.lastIndexOf(' \\ ');)"},
      {3, "if (i<0) { s = imageName; }"},
      {3, "else\t { s = s.substring(0,i+1) + imageName; }"},
      {2, "}"},
      {2, "image.over.src = s;"},
      {2, "loaded[image.name] = image;"},
      {1, "}"},
      {0, "}"},
      {0, "function F_roll(imageName,over) {"},
      {1, "if (document.images) {"},
      {1, "if (over) { imageObject = \"over\"; }"},
      {1, "else\t  { imageObject = \"out\"; }"},
      {1, "image = loaded[imageName];"},
      {1, "if (image) {"},
      {2, "ref = eval(\"image.\"+imageObject);"},
      {2, "if (ref) image.src = eval(\"image.\"+imageObject+\".src\");"},
      {1, "}"},
      {1, "if (window.event)"},
      {2, "window.event.cancelBubble = true;"},
      {1, "}"},
      {0, "}"},
      {0, "//-->"},
      {0, "</SCRIPT>"},
  };
  QStringList out;
  for (const auto& [tabs, text] : lines) out.append(QString(tabs, '\t') + text);
  return out;
}

}  // namespace

// The script block byte for byte: tabs in front and inside, and search
// texts of apostrophe, space, slash or two backslashes, space, apostrophe.
TEST(RectPage, ScriptLines) {
  const QStringList script = textOf(rectScriptLines());
  ASSERT_EQ(script.size(), 38);
  EXPECT_EQ(script, expectedScript());
  EXPECT_TRUE(script[11].contains(QStringLiteral("' / '")));
  EXPECT_TRUE(script[11].contains(QString("' ") + '\\' + '\\' + " '"));
  EXPECT_TRUE(script[15].contains(QString("(' ") + '\\' + '\\' + " ')"));
}

// The cell line of one cell under the owner's texts, which go into the page
// as single-byte attribute text.
TEST(RectPage, CellLines) {
  struct Case {
    const char* name;
    TMRect cell;
    int number;
    QString extension;
    std::optional<TMRect> owner;
    QByteArray expected;
  };
  TMRect linked = rect(0, 0, 60, 40);
  linked.rowSpan = linked.colSpan = 1;
  TMRect wide = rect(0, 0, 300, 20);
  wide.rowSpan = 1;
  wide.colSpan = 3;
  TMRect tall = rect(10, 5, 17, 35);
  tall.rowSpan = 4;
  tall.colSpan = 2;
  const Case cases[] = {
      {"linked", linked, 5, ".jpg", rect(0, 0, 0, 0, "next.htm", "Next", "over.gif"),
       "<TD rowspan=\"1\" colspan=\"1\"><A HREF=\"next.htm\" onMouseOver = \"F_roll('5.jpg', 1)\" "
       "onMouseOut = \"F_roll('5.jpg', 0)\"><img name=\"5.jpg\" src=\"5.jpg\" alt=\"Next\" "
       "border=\"0\" height=\"40\" width=\"60\" onLoad = \"F_loadRollover(this, 'over.gif')\">"
       "</A></TD>"},
      {"no owner", wide, 1, ".jpg", std::nullopt,
       "<TD rowspan=\"1\" colspan=\"3\"><img name=\"1.jpg\" src=\"1.jpg\" alt=\"\" border=\"0\" "
       "height=\"20\" width=\"300\"></TD>"},
      {"empty ALT and mouse-over image", tall, 12, ".gif", rect(0, 0, 0, 0, "a.htm", "", ""),
       "<TD rowspan=\"4\" colspan=\"2\"><A HREF=\"a.htm\"><img name=\"12.gif\" src=\"12.gif\" "
       "alt=\"a.htm\" border=\"0\" height=\"30\" width=\"7\"></A></TD>"},
      {"texts as attribute text", linked, 2, ".jpg",
       rect(0, 0, 0, 0, "go.php?a=1&b=\"2\"", QString::fromUtf8("<b>Caf\u00e9 \u20ac \u65e5</b>"),
            "img/o.gif"),
       "<TD rowspan=\"1\" colspan=\"1\"><A HREF=\"go.php?a=1&amp;b=&quot;2&quot;\" onMouseOver = "
       "\"F_roll('2.jpg', 1)\" onMouseOut = \"F_roll('2.jpg', 0)\"><img name=\"2.jpg\" "
       "src=\"2.jpg\" alt=\"&lt;b&gt;Caf\xE9 \x80 &#26085;&lt;/b&gt;\" border=\"0\" height=\"40\" "
       "width=\"60\" onLoad = \"F_loadRollover(this, 'img/o.gif')\"></A></TD>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rectCellLine(c.cell, c.number, c.extension, c.owner ? &*c.owner : nullptr),
              c.expected);
  }
}

// Edge lists, cells, merging and the table for the layouts that matter.
TEST(RectPage, GridAndTable) {
  struct Case {
    const char* name;
    int width, height;
    std::vector<TMRect> rects;
    std::vector<int> xs, ys;
    std::vector<int> liveCells;
    QStringList table;
  };
  const Case cases[] = {
      {"no rectangle", 10, 8, {}, {}, {}, {}, {"<TR>", "</TR>"}},
      {"one inside",
       10,
       8,
       {rect(2, 3, 6, 5, "next.htm", "Next", "over.gif")},
       {0, 2, 6, 10},
       {0, 3, 5, 8},
       {1, 4, 5, 6, 7},
       {"<TR>", "<td><img src=\"0.jpg\" width=\"2\" height=\"1\" border=\"0\"></td>",
        "<td><img src=\"0.jpg\" width=\"4\" height=\"1\" border=\"0\"></td>",
        "<td><img src=\"0.jpg\" width=\"4\" height=\"1\" border=\"0\"></td>", "</TR>", "<TR>",
        "<TD rowspan=\"1\" colspan=\"3\"><img name=\"1.jpg\" src=\"1.jpg\" alt=\"\" border=\"0\" "
        "height=\"3\" width=\"10\"></TD>",
        "<td><img src=\"0.jpg\" width=\"1\" height=\"2\" border=\"0\"></td>", "</TR>", "<TR>",
        "<TD rowspan=\"1\" colspan=\"1\"><img name=\"4.jpg\" src=\"4.jpg\" alt=\"\" border=\"0\" "
        "height=\"2\" width=\"2\"></TD>",
        "<TD rowspan=\"1\" colspan=\"1\"><A HREF=\"next.htm\" onMouseOver = \"F_roll('5.jpg', 1)\" "
        "onMouseOut = \"F_roll('5.jpg', 0)\"><img name=\"5.jpg\" src=\"5.jpg\" alt=\"Next\" "
        "border=\"0\" height=\"2\" width=\"4\" onLoad = \"F_loadRollover(this, 'over.gif')\">"
        "</A></TD>",
        "<TD rowspan=\"1\" colspan=\"1\"><img name=\"6.jpg\" src=\"6.jpg\" alt=\"\" border=\"0\" "
        "height=\"2\" width=\"4\"></TD>",
        "<td><img src=\"0.jpg\" width=\"1\" height=\"1\" border=\"0\"></td>", "</TR>", "<TR>",
        "<TD rowspan=\"1\" colspan=\"3\"><img name=\"7.jpg\" src=\"7.jpg\" alt=\"\" border=\"0\" "
        "height=\"3\" width=\"10\"></TD>",
        "<td><img src=\"0.jpg\" width=\"1\" height=\"2\" border=\"0\"></td>", "</TR>"}},
      {"touching the bottom edge",
       6,
       6,
       {rect(1, 2, 4, 6, "b.htm", "B", "")},
       {0, 1, 4, 6},
       {0, 2, 6},
       {1, 4, 5, 6},
       {}},
      // The gap column's cells have their centre on the left rectangle's
      // right edge, so they belong to it and widen its cell to 4 pixels.
      {"one-pixel gap",
       12,
       8,
       {rect(2, 2, 5, 6, "l.htm", "L", "lo.gif"), rect(6, 2, 9, 6, "r.htm")},
       {0, 2, 5, 6, 9, 12},
       {0, 2, 6, 8},
       {1, 6, 7, 9, 10, 11},
       {"<TR>",
        "<td><img src=\"0.jpg\" width=\"2\" height=\"1\" border=\"0\"></td>",
        "<td><img src=\"0.jpg\" width=\"3\" height=\"1\" border=\"0\"></td>",
        "<td><img src=\"0.jpg\" width=\"1\" height=\"1\" border=\"0\"></td>",
        "<td><img src=\"0.jpg\" width=\"3\" height=\"1\" border=\"0\"></td>",
        "<td><img src=\"0.jpg\" width=\"3\" height=\"1\" border=\"0\"></td>",
        "</TR>",
        "<TR>",
        "<TD rowspan=\"1\" colspan=\"5\"><img name=\"1.jpg\" src=\"1.jpg\" alt=\"\" border=\"0\" "
        "height=\"2\" width=\"12\"></TD>",
        "<td><img src=\"0.jpg\" width=\"1\" height=\"1\" border=\"0\"></td>",
        "</TR>",
        "<TR>",
        "<TD rowspan=\"1\" colspan=\"1\"><img name=\"6.jpg\" src=\"6.jpg\" alt=\"\" border=\"0\" "
        "height=\"4\" width=\"2\"></TD>",
        "<TD rowspan=\"1\" colspan=\"2\"><A HREF=\"l.htm\" onMouseOver = \"F_roll('7.jpg', 1)\" "
        "onMouseOut = \"F_roll('7.jpg', 0)\"><img name=\"7.jpg\" src=\"7.jpg\" alt=\"L\" "
        "border=\"0\" height=\"4\" width=\"4\" onLoad = \"F_loadRollover(this, 'lo.gif')\">"
        "</A></TD>",
        "<TD rowspan=\"1\" colspan=\"1\"><A HREF=\"r.htm\"><img name=\"9.jpg\" src=\"9.jpg\" "
        "alt=\"r.htm\" border=\"0\" height=\"4\" width=\"3\"></A></TD>",
        "<TD rowspan=\"1\" colspan=\"1\"><img name=\"10.jpg\" src=\"10.jpg\" alt=\"\" "
        "border=\"0\" height=\"4\" width=\"3\"></TD>",
        "<td><img src=\"0.jpg\" width=\"1\" height=\"3\" border=\"0\"></td>",
        "</TR>",
        "<TR>",
        "<TD rowspan=\"1\" colspan=\"5\"><img name=\"11.jpg\" src=\"11.jpg\" alt=\"\" "
        "border=\"0\" height=\"2\" width=\"12\"></TD>",
        "<td><img src=\"0.jpg\" width=\"1\" height=\"1\" border=\"0\"></td>",
        "</TR>"}},
      // A rectangle cut by another's edges merges across, then down, into
      // one cell of three rows.
      {"merged down",
       12,
       10,
       {rect(2, 2, 6, 8), rect(8, 4, 10, 6)},
       {0, 2, 6, 8, 10, 12},
       {0, 2, 4, 6, 8, 10},
       {1, 6, 7, 8, 13, 14, 15, 18, 21},
       {}},
      // A cell that has grown is judged by its new extent: the two empty
      // cells left of x 10 merge, their joint centre lies on the line of a
      // zero-width rectangle, and so the last empty cell stays apart.
      {"grown cell judged anew",
       16,
       4,
       {rect(5, 1, 5, 3, "z.htm"), rect(10, 3, 16, 4)},
       {0, 5, 10, 16},
       {0, 1, 3, 4},
       {1, 4, 6, 7, 9},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RectGrid grid = buildRectGrid(c.rects, c.width, c.height);
    EXPECT_EQ(grid.xs, c.xs);
    EXPECT_EQ(grid.ys, c.ys);
    std::vector<int> live;
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
      if (!isCleared(grid.cells[i])) live.push_back(static_cast<int>(i) + 1);
    }
    EXPECT_EQ(live, c.liveCells);
    if (!c.table.isEmpty()) {
      EXPECT_EQ(textOf(rectTableLines(grid, c.rects, ".jpg")), c.table);
    }
  }
}

// The spans and owners behind the last two layouts above.
TEST(RectPage, MergedSpansAndOwners) {
  const std::vector<TMRect> down = {rect(2, 2, 6, 8), rect(8, 4, 10, 6)};
  const RectGrid a = buildRectGrid(down, 12, 10);
  const TMRect& seven = a.cells[6];  // rectangle 1, bands 2 to 4 of column 2
  EXPECT_EQ(
      (std::vector<int>{seven.x1, seven.y1, seven.x2, seven.y2, seven.rowSpan, seven.colSpan}),
      (std::vector<int>{2, 2, 6, 8, 3, 1}));
  EXPECT_EQ(a.owners[6], 1);
  EXPECT_EQ(a.owners[13], 2);

  const std::vector<TMRect> zero = {rect(5, 1, 5, 3, "z.htm"), rect(10, 3, 16, 4)};
  const RectGrid b = buildRectGrid(zero, 16, 4);
  EXPECT_EQ(b.cells[3].x2, 10);
  EXPECT_EQ(b.cells[3].colSpan, 2);
  EXPECT_EQ(b.owners[3], 1);
  EXPECT_EQ(b.owners[5], 0);
}

// Rectangles from a cutting file may reach beyond the picture or have
// their corners swapped: the bands stay inside the picture, none is empty,
// and the cells tile the picture exactly.
TEST(RectPage, EdgesClampedToThePicture) {
  struct Case {
    const char* name;
    std::vector<TMRect> rects;
    std::vector<int> xs, ys;
  };
  const Case cases[] = {
      {"beyond every side", {rect(-5, -3, 25, 40)}, {0, 20}, {0, 10}},
      {"partly outside", {rect(15, 8, 30, 12)}, {0, 15, 20}, {0, 8, 10}},
      {"swapped corners", {rect(12, 7, 4, 2)}, {0, 4, 12, 20}, {0, 2, 7, 10}},
      {"swapped and outside", {rect(25, -1, 18, 3)}, {0, 18, 20}, {0, 3, 10}},
      {"wholly outside", {rect(30, 20, 40, 30)}, {0, 20}, {0, 10}},
      {"extreme values", {rect(INT_MAX, INT_MIN, INT_MIN, INT_MAX)}, {0, 20}, {0, 10}},
      {"zero size", {rect(7, 7, 7, 7)}, {0, 7, 20}, {0, 7, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RectGrid grid = buildRectGrid(c.rects, 20, 10);
    EXPECT_EQ(grid.xs, c.xs);
    EXPECT_EQ(grid.ys, c.ys);
    long long area = 0;
    for (const TMRect& cell : grid.cells) {
      if (isCleared(cell)) continue;
      EXPECT_TRUE(cell.x1 >= 0 && cell.x1 < cell.x2 && cell.x2 <= 20);
      EXPECT_TRUE(cell.y1 >= 0 && cell.y1 < cell.y2 && cell.y2 <= 10);
      area += (cell.x2 - cell.x1) * (cell.y2 - cell.y1);
    }
    EXPECT_EQ(area, 200);
  }
}

// The BMP pieces of a layout with outside and swapped rectangles put back
// together give the picture exactly; the spacer 0.bmp holds GIF data.
TEST(RectSplit, BmpPiecesRebuildThePicture) {
  QTemporaryDir start;
  const Picture picture = patternPicture(23, 17);
  const std::vector<TMRect> rects = {rect(-4, 3, 9, 11), rect(20, 15, 12, 2), rect(5, 12, 30, 40)};
  const SplitResult result = runSplit(request(picture, start.path(), rects, Format::Bmp));
  EXPECT_TRUE(result.pagePath.isEmpty());
  EXPECT_TRUE(result.pageLines.isEmpty());
  EXPECT_FALSE(QFile::exists(start.filePath("pic/pic.htm")));
  EXPECT_EQ(kt::test::bytesOf(start.filePath("pic/0.bmp")), kSpacer);

  const RectGrid grid = buildRectGrid(rects, 23, 17);
  QStringList expectedFiles = {"0.bmp"};
  Picture rebuilt(23, 17, Picture::Format::Rgb32);
  rebuilt.fill(0xFF000000u);
  for (std::size_t i = 0; i < grid.cells.size(); ++i) {
    const TMRect& cell = grid.cells[i];
    if (isCleared(cell)) continue;
    const QString name = QString::number(i + 1) + ".bmp";
    expectedFiles.append(name);
    const QImage piece(start.filePath("pic/" + name));
    ASSERT_EQ(piece.size(), QSize(cell.x2 - cell.x1, cell.y2 - cell.y1)) << name.toStdString();
    EXPECT_EQ(piece.depth(), 32);  // Qt's reading of a 24-bit BMP
    for (int y = 0; y < piece.height(); ++y)
      for (int x = 0; x < piece.width(); ++x)
        rebuilt.setPixel(cell.x1 + x, cell.y1 + y, piece.pixel(x, y));
  }
  EXPECT_EQ(baseNames(result.files), expectedFiles);
  EXPECT_EQ(kt::test::pictureDifference(rebuilt, picture), "");
  // 24 bits per pixel in the file header.
  EXPECT_EQ(kt::test::bytesOf(start.filePath("pic/1.bmp")).at(28), 24);
}

// A whole JPEG page with no rectangle, and the files of the one-rectangle
// layout: the spacer first, the pieces in cell order, the page last.
TEST(RectSplit, JpegPages) {
  QTemporaryDir start;
  const QStringList head = {"<HTML><head>", "<meta name=\"AUTHOR\" content=\"Tavin Orsk\">",
                            "<meta name=\"KeyWords\" content=\"Splited image\">",
                            "<meta name=\"Author\" content=\"Tavin Orsk\">", "<title>pic</title>"};
  const QStringList body = {"</head><body bgcolor=blue>", "<BR>",
                            "<center><table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" "
                            "width=\"10\">"};
  const QStringList end = {"</table></center>", "</HTML>"};

  const SplitResult none = runSplit(request(patternPicture(10, 8), start.path(), {}));
  EXPECT_EQ(textOf(none.pageLines),
            head + expectedScript() + body + QStringList({"<TR>", "</TR>"}) + end);
  EXPECT_EQ(baseNames(none.files), QStringList({"0.jpg", "pic.htm"}));
  EXPECT_EQ(kt::test::bytesOf(none.pagePath), pageFileBytes(none.pageLines));
  EXPECT_EQ(kt::test::bytesOf(start.filePath("pic/0.jpg")), kSpacer);

  const SplitResult one = runSplit(
      request(patternPicture(10, 8), start.path(), {rect(2, 3, 6, 5, "n.htm", "N", "o.gif")}));
  EXPECT_EQ(baseNames(one.files),
            QStringList({"0.jpg", "1.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg", "pic.htm"}));
  EXPECT_EQ(textOf(one.pageLines.mid(0, 5 + 38 + 3)), head + expectedScript() + body);
  EXPECT_EQ(textOf(one.pageLines.mid(one.pageLines.size() - 2)), end);
  EXPECT_EQ(QImage(start.filePath("pic/5.jpg")).size(), QSize(4, 2));
}

// The spacer image: 43 bytes, and giflib reads one white pixel that is
// transparent.
TEST(RectSplit, SpacerImage) {
  const gif_test::Decoded d = gif_test::decodeWithGiflib(bytesOf(kSpacer));
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(kSpacer.size(), 43);
  EXPECT_EQ(d.width, 1);
  EXPECT_EQ(d.height, 1);
  EXPECT_EQ(d.indices, std::vector<uint8_t>{0});
  EXPECT_EQ(d.transparentIndex, 0);
  ASSERT_FALSE(d.colors.empty());
  EXPECT_EQ(d.colors[0], (kt::gif::Rgb{255, 255, 255}));
}

// GIF pieces keep their colours exactly and are named n.gif; giflib reads
// every file of the split back to the picture's pixels.
TEST(RectSplit, GifPiecesExactColours) {
  QTemporaryDir start;
  Picture picture(30, 20, Picture::Format::Rgb32);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) picture.setPixel(x, y, qRgb(x * 8, y * 12, (x * y) % 7 * 30));
  const std::vector<TMRect> rects = {rect(3, 2, 14, 9, "a.htm"), rect(14, 9, 28, 19, "b.htm")};
  const SplitResult result = runSplit(request(picture, start.path(), rects, Format::Gif));
  const RectGrid grid = buildRectGrid(rects, 30, 20);
  QStringList expectedFiles = {"0.gif"};
  for (std::size_t i = 0; i < grid.cells.size(); ++i) {
    const TMRect& cell = grid.cells[i];
    if (isCleared(cell)) continue;
    const QString name = QString::number(i + 1) + ".gif";
    expectedFiles.append(name);
    SCOPED_TRACE(name.toStdString());
    const gif_test::Decoded d =
        gif_test::decodeWithGiflib(bytesOf(kt::test::bytesOf(start.filePath("pic/" + name))));
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.width, cell.x2 - cell.x1);
    ASSERT_EQ(d.height, cell.y2 - cell.y1);
    for (int y = 0; y < d.height; ++y) {
      for (int x = 0; x < d.width; ++x) {
        const kt::gif::Rgb c = d.colors.at(d.indices[static_cast<std::size_t>(y * d.width + x)]);
        ASSERT_EQ(qRgb(c.r, c.g, c.b), picture.pixel(cell.x1 + x, cell.y1 + y))
            << "at " << x << "," << y;
      }
    }
  }
  expectedFiles.append("pic.htm");
  EXPECT_EQ(baseNames(result.files), expectedFiles);
  const gif_test::Decoded spacer =
      gif_test::decodeWithGiflib(bytesOf(kt::test::bytesOf(start.filePath("pic/0.gif"))));
  EXPECT_TRUE(spacer.ok) << spacer.error;
  EXPECT_EQ(spacer.transparentIndex, 0);
}

// A GIF piece of more than 256 colours stops the split with the writer's
// message: the pieces before it stay, it is not written, and no page is
// written (an earlier page stays as it was).
TEST(RectSplit, GifColourOverflowStopsTheSplit) {
  QTemporaryDir start;
  Picture picture(40, 20, Picture::Format::Rgb32);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      picture.setPixel(x, y, x < 20 ? qRgb((x / 5) * 60, 0, y % 2 * 200) : qRgb(x * 6, y * 12, 99));
    }
  }
  ASSERT_TRUE(QDir(start.path()).mkdir("pic"));
  kt::test::writeBytes(start.filePath("pic/pic.htm"), "earlier page");

  // Cell 1 (left, 8 colours) comes before cell 2 (the rectangle, 400 colours).
  const SplitRequest r =
      request(picture, start.path(), {rect(20, 0, 40, 20, "x.htm")}, Format::Gif);
  EXPECT_EQ(errorOf(r), "Color table overflow");
  EXPECT_EQ(QDir(start.filePath("pic")).entryList(QDir::Files, QDir::Name),
            QStringList({"0.gif", "1.gif", "pic.htm"}));
  EXPECT_EQ(kt::test::bytesOf(start.filePath("pic/pic.htm")), "earlier page");
  const gif_test::Decoded first =
      gif_test::decodeWithGiflib(bytesOf(kt::test::bytesOf(start.filePath("pic/1.gif"))));
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(first.width, 20);
  EXPECT_EQ(first.colors.size(), 8u);
  EXPECT_TRUE(
      gif_test::decodeWithGiflib(bytesOf(kt::test::bytesOf(start.filePath("pic/0.gif")))).ok);
}

// A split that fails at its first piece leaves no file of its own, the
// spacer included: none in a fresh folder, and an earlier spacer and page
// as they were.
TEST(RectSplit, FailureBeforeAnyPieceLeavesNoSpacer) {
  Picture picture(30, 20, Picture::Format::Rgb32);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) picture.setPixel(x, y, qRgb(x * 8, y * 12, 99));
  }
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "earlier files" : "fresh folder");
    QTemporaryDir start;
    QStringList expected;
    if (earlier) {
      ASSERT_TRUE(QDir(start.path()).mkdir("pic"));
      kt::test::writeBytes(start.filePath("pic/0.gif"), "earlier spacer");
      kt::test::writeBytes(start.filePath("pic/pic.htm"), "earlier page");
      expected = {"0.gif", "pic.htm"};
    }
    // The one rectangle covers the picture: cell 1, of 600 colours.
    const SplitRequest r = request(picture, start.path(), {rect(0, 0, 30, 20)}, Format::Gif);
    EXPECT_EQ(errorOf(r), "Color table overflow");
    EXPECT_EQ(QDir(start.filePath("pic")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              expected);
    if (earlier) {
      EXPECT_EQ(kt::test::bytesOf(start.filePath("pic/0.gif")), "earlier spacer");
      EXPECT_EQ(kt::test::bytesOf(start.filePath("pic/pic.htm")), "earlier page");
    }
  }
}

// The cell list holds 1000 cells: a layout needing more is refused before
// the output folder is made; exactly 1000 is split.
TEST(RectSplit, AtMostAThousandCells) {
  QTemporaryDir start;
  // Zero-size rectangles on the diagonal cut a band at every x and y.
  auto dots = [](int count, int height) {
    std::vector<TMRect> rects;
    for (int i = 1; i <= count; ++i)
      rects.push_back(rect(i, std::min(i, height - 1), i, std::min(i, height - 1)));
    return rects;
  };
  EXPECT_EQ(errorOf(request(patternPicture(77, 13), start.path(), dots(76, 13))),
            "This layout needs 1001 cells; at most 1000 can be written.");
  EXPECT_FALSE(QFileInfo::exists(start.filePath("pic")));

  const SplitResult fits = runSplit(request(patternPicture(40, 25), start.path(), dots(39, 25)));
  EXPECT_EQ(baseNames(fits.files), QStringList({"0.jpg", "1.jpg", "pic.htm"}));
}
