/*
 * Runs whole splits with runSplit in temporary folders and compares the saved files, the generated
 * page and the error texts with values written out by hand. The request helper builds the input; a
 * split that should succeed is judged by its SplitResult and by what lies on disk, one that should
 * fail by the text from errorOf and by what it left behind. Other tests skip the split and call
 * linesGrid, directoryTest, gridCellLine or completionMessage directly. Each split test has its
 * own start folder, so the tests share no state and can run in any order.
 */
#include "split/split_command.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>

#include "pages/grid_page.h"
#include "platform/error.h"
#include "raster/picture.h"
#include "split/output_folder.h"
#include "split_test_support.h"
#include "workspace/grid_layout.h"

using kt::raster::Picture;

using kt::pages::gridCellLine;
using kt::pages::pageFileBytes;
using kt::workspace::Grid;
using kt::workspace::linesGrid;

using namespace kt::split;
using namespace kt::split::testing;

namespace {

// With the defaults the output goes to startDir/pic and the page is pic.htm, names that many
// expected values below spell out. Changing a default therefore changes those tests too.
SplitRequest request(const Picture& picture, const QString& startDir, SplitLayout layout,
                     Format format = Format::Jpeg, const QString& name = "pic") {
  SplitRequest r;
  r.picture = picture;
  r.startDir = startDir;
  r.pictureName = name;
  r.format = format;
  r.quality = 75;
  r.layout = std::move(layout);
  return r;
}

// Latin-1 maps each byte to exactly one character, so no byte of the page is lost or merged before
// the comparison.
QStringList lines(const PageLines& page) {
  QStringList out;
  for (const QByteArray& line : page) out.append(QString::fromLatin1(line));
  return out;
}

QStringList head(const QString& title) {
  return {"<HTML><head>", "<meta name=\"AUTHOR\" content=\"Tavin Orsk\">",
          "<meta name=\"KeyWords\" content=\"Splited image\">",
          "<meta name=\"Author\" content=\"Tavin Orsk\">", "<title>" + title + "</title>"};
}

// Hidden entries are listed so that a leftover temporary file shows up even under a dot name. The
// result is in name order, so expected lists must be sorted the same way. A folder that does not
// exist gives an empty list.
QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace

// The whole page of a small equal-pieces split, byte for byte, and its file.
TEST(GridSplit, EqualPiecesPage) {
  QTemporaryDir start;
  // A 4 by 2 picture in 2 by 2 pieces gives 4/2 = 2 columns and 2/2 = 1 row.
  const SplitResult result =
      runSplit(request(patternPicture(4, 2), start.path(), EqualLayout{2, 2}));
  const QString folder = start.filePath("pic");
  EXPECT_EQ(result.outputFolder, folder);
  EXPECT_EQ(result.pagePath, folder + "/pic.htm");
  // The page comes last, after the pieces in saving order.
  EXPECT_EQ(result.files,
            QStringList({folder + "/pic_1_1.jpg", folder + "/pic_2_1.jpg", folder + "/pic.htm"}));
  const QStringList expected =
      head("pic") +
      QStringList{
          "</head><body bgcolor=red>",
          "<BR>",
          "<center><table BORDER=0 CELLSPACING=0 CELLPADDING=0 >",
          "<TR>",
          "<TD><A HREF=\"pic_1_1.jpg\"> <img src=\"pic_1_1.jpg\" alt=\"pic_1_1.jpg\" border=0 "
          "height=2 width=2></A></TD>",
          "<TD><A HREF=\"pic_2_1.jpg\"> <img src=\"pic_2_1.jpg\" alt=\"pic_2_1.jpg\" border=0 "
          "height=2 width=2></A></TD>",
          "</TR>",
          "</table></center>",
          "</HTML>",
      };
  EXPECT_EQ(lines(result.pageLines), expected);
  // join puts the line break only between lines, so the last one is added by hand: the file ends
  // with a line break too.
  EXPECT_EQ(readFile(result.pagePath), (expected.join("\r\n") + "\r\n").toLatin1());
  // On disk the page sorts first, because '.' comes before '_'.
  EXPECT_EQ(entriesOf(folder), QStringList({"pic.htm", "pic_1_1.jpg", "pic_2_1.jpg"}));
}

// Piece names, order and cell sizes of both grid layouts on a 300 by 200
// picture; the cells of each row add up to the width.
TEST(GridSplit, PieceNamesAndCells) {
  struct Case {
    const char* what;
    SplitLayout layout;
    QStringList pieces;     // in the order saved
    QStringList cellSizes;  // "height=H width=W" per piece
    const char* body;
  };
  // The two layouts number pieces differently. Equal pieces are named column_row: 100 by 50 gives
  // 3 columns and 4 rows, so pic_3_4 is the last. Line layouts are named row_column: with y100 and
  // x50, pic_1_2 is the right piece of the top row, 200 wide and 50 high. A "y" entry is a
  // position across the width and an "x" entry one down the height. In the last case y30 and y250
  // leave widths 30, 220 and 50, while y0, x0 and the repeated y250 add no piece.
  const Case cases[] = {
      {"equal 100 by 50",
       EqualLayout{100, 50},
       {"pic_1_1", "pic_2_1", "pic_3_1", "pic_1_2", "pic_2_2", "pic_3_2", "pic_1_3", "pic_2_3",
        "pic_3_3", "pic_1_4", "pic_2_4", "pic_3_4"},
       QStringList(12, "height=50 width=100"),
       "</head><body bgcolor=red>"},
      {"equal whole picture",
       EqualLayout{300, 200},
       {"pic_1_1"},
       {"height=200 width=300"},
       "</head><body bgcolor=red>"},
      {"no lines",
       LinesLayout{},
       {"pic_1_1"},
       {"height=200 width=300"},
       "</head><body bgcolor=yellow>"},
      {"one line each way",
       LinesLayout{{"y100", "x50"}},
       {"pic_1_1", "pic_1_2", "pic_2_1", "pic_2_2"},
       {"height=50 width=100", "height=50 width=200", "height=150 width=100",
        "height=150 width=200"},
       "</head><body bgcolor=yellow>"},
      {"repeated line, line at 0, numeric order",
       LinesLayout{{"y250", "y0", "y30", "y250", "x0"}},
       {"pic_1_1", "pic_1_2", "pic_1_3"},
       {"height=200 width=30", "height=200 width=220", "height=200 width=50"},
       "</head><body bgcolor=yellow>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir start;
    const SplitResult result = runSplit(request(patternPicture(300, 200), start.path(), c.layout));
    QStringList saved;
    // Strips the folder and the .jpg ending. Dropping the last entry afterwards relies on the JPEG
    // default of request, since a BMP split has no page to drop.
    for (const QString& f : result.files) saved.append(QFileInfo(f).completeBaseName());
    saved.removeLast();  // the page
    EXPECT_EQ(saved, c.pieces);
    QStringList cells;
    for (const QByteArray& line : result.pageLines) {
      if (!line.startsWith("<TD>")) continue;
      // The search for '>' starts at "height=", because the link tag earlier in the line has a '>'
      // of its own. What remains is, for example, "height=50 width=100".
      const qsizetype at = line.indexOf("height=");
      cells.append(QString::fromLatin1(line.mid(at, line.indexOf('>', at) - at)));
    }
    EXPECT_EQ(cells, c.cellSizes);
    EXPECT_EQ(result.pageLines.value(5), c.body);
  }
}

// Each piece file holds exactly its part of the picture (checked through BMP,
// whose pixels are exact), and the pieces cover the picture.
TEST(GridSplit, PiecesHoldTheirPartOfThePicture) {
  QTemporaryDir start;
  const Picture picture = patternPicture(30, 20);
  const SplitResult result =
      runSplit(request(picture, start.path(), LinesLayout{{"y7", "x13", "y29"}}, Format::Bmp));
  // BMP pieces get no page, so the folder must hold the six pieces and nothing else, as the last
  // check confirms.
  EXPECT_TRUE(result.pagePath.isEmpty());
  EXPECT_TRUE(result.pageLines.isEmpty());
  // y7 and y29 cut the width 30 into 7, 22 and 1; x13 cuts the height 20 into 13 and 7. The last
  // column is a single pixel wide, which would expose an edge that is off by one.
  const struct {
    const char* name;
    QRect area;
  } pieces[] = {{"pic_1_1.bmp", {0, 0, 7, 13}},  {"pic_1_2.bmp", {7, 0, 22, 13}},
                {"pic_1_3.bmp", {29, 0, 1, 13}}, {"pic_2_1.bmp", {0, 13, 7, 7}},
                {"pic_2_2.bmp", {7, 13, 22, 7}}, {"pic_2_3.bmp", {29, 13, 1, 7}}};
  QStringList names;
  for (const auto& p : pieces) {
    names.append(p.name);
    const QImage piece(start.filePath(QString("pic/") + p.name));
    ASSERT_FALSE(piece.isNull()) << p.name;
    EXPECT_EQ(rgbBytes(piece), rgbBytes(picture.copy(p.area))) << p.name;
  }
  names.sort();
  EXPECT_EQ(entriesOf(start.filePath("pic")), names);
}

TEST(GridSplit, LinePositions) {
  struct Case {
    QStringList store;
    std::vector<int> xs;
    std::vector<int> ys;
  };
  // The expected lists include both picture edges, ascend and hold no duplicates, so two inner
  // lines make four entries and three pieces. In the last case y-5 moves to 0 and y900 to 300,
  // where they merge with the edges. "x+40" and "x 12" show that a plus sign and a leading space
  // are accepted in the number.
  const Case cases[] = {
      {{}, {0, 300}, {0, 200}},
      {{"y100", "y20", "y3"}, {0, 3, 20, 100, 300}, {0, 200}},  // numeric, not text order
      {{"x50", "X60"}, {0, 60, 300}, {0, 50, 200}},             // only a lower-case x is horizontal
      {{"y-5", "y300", "y900", "x+40", "x 12"}, {0, 300}, {0, 12, 40, 200}},  // onto the edges
  };
  for (const Case& c : cases) {
    const Grid grid = linesGrid(300, 200, c.store);
    EXPECT_EQ(grid.xs, c.xs) << c.store.join(',').toStdString();
    EXPECT_EQ(grid.ys, c.ys) << c.store.join(',').toStdString();
  }
}

// A layout that cannot be cut fails with a message naming what is wrong, and
// nothing is written: not even the output folder.
TEST(GridSplit, UncuttableLayoutWritesNothing) {
  const Picture picture = patternPicture(640, 480);
  // 640 = 91 * 7 + 3, so a width of 7 leaves a remainder, and a height of 960 is larger than the
  // picture itself. 99999999999 is beyond the range of a 32-bit int. For a bad line the message
  // quotes first the text after the letter, then the whole entry.
  const struct {
    Picture picture;
    SplitLayout layout;
    const char* message;
  } cases[] = {
      {picture, EqualLayout{0, 480}, "No piece width is selected"},
      {picture, EqualLayout{640, 0}, "No piece height is selected"},
      {picture, EqualLayout{7, 480}, "The piece width 7 does not divide the picture width 640"},
      {picture, EqualLayout{640, 960},
       "The piece height 960 does not divide the picture height 480"},
      {Picture(), EqualLayout{2, 2}, "There is no picture to split"},
      {Picture(), LinesLayout{}, "There is no picture to split"},
      {picture, LinesLayout{{"y10", "x1.5"}},
       "'1.5' is not a valid integer value (cut line 'x1.5')"},
      {picture, LinesLayout{{"x"}}, "'' is not a valid integer value (cut line 'x')"},
      {picture, LinesLayout{{"y99999999999"}},
       "'99999999999' is not a valid integer value (cut line 'y99999999999')"},
  };
  for (const auto& c : cases) {
    QTemporaryDir start;
    EXPECT_EQ(errorOf(request(c.picture, start.path(), c.layout)), c.message);
    // Looks in the start folder rather than in "pic", so even an empty output folder would be
    // noticed.
    EXPECT_TRUE(entriesOf(start.path()).isEmpty()) << c.message;
  }
}

TEST(OutputFolder, DirectoryTestWantsAFolderOfExactlyThatName) {
  QTemporaryDir start;
  QDir(start.path()).mkdir("Pic");
  writeFile(start.filePath("file"), "x");
  EXPECT_TRUE(directoryTest(start.path(), "Pic"));
  // On a file system that ignores case a plain existence check would find "Pic" here; the answer
  // must still be no.
  EXPECT_FALSE(directoryTest(start.path(), "pic"));
  EXPECT_FALSE(directoryTest(start.path(), "file"));
  EXPECT_FALSE(directoryTest(start.path(), "none"));
}

TEST(OutputFolder, FileInTheWayFailsBeforeAnythingIsWritten) {
  QTemporaryDir start;
  ASSERT_TRUE(writeFile(start.filePath("pic"), "mine"));
  // The 4 by 4 picture divides evenly into 2 by 2 pieces, so in this test only the folder or the
  // name can cause the failure.
  EXPECT_EQ(errorOf(request(patternPicture(4, 4), start.path(), EqualLayout{2, 2})),
            "Cannot create the folder " +
                QDir::toNativeSeparators(start.filePath("pic")).toStdString() +
                ": a file of that name is in the way");
  EXPECT_EQ(entriesOf(start.path()), QStringList{"pic"});
  EXPECT_EQ(readFile(start.filePath("pic")), "mine");
  EXPECT_EQ(
      errorOf(request(patternPicture(4, 4), start.path(), EqualLayout{2, 2}, Format::Jpeg, "")),
      "Cannot create the folder for the pieces: the picture name is empty");
  // As a path, ".." would lead to the parent of the start folder, so it is refused as a name.
  EXPECT_EQ(
      errorOf(request(patternPicture(4, 4), start.path(), EqualLayout{2, 2}, Format::Jpeg, "..")),
      "Cannot create the folder " + QDir::toNativeSeparators(start.filePath("..")).toStdString() +
          ": the picture name is not a usable folder name");
  // A missing start folder is reported, not created; only the folder named after the picture is
  // made by a split.
  const QString missing = start.filePath("missing");
  EXPECT_EQ(
      errorOf(request(patternPicture(4, 4), missing, EqualLayout{2, 2})),
      "The start folder " + QDir::toNativeSeparators(missing).toStdString() + " does not exist");
}

// A second split reuses the folder: files of the same names are replaced,
// others stay.
TEST(OutputFolder, SecondSplitReusesTheFolder) {
  QTemporaryDir start;
  runSplit(request(patternPicture(4, 4), start.path(), EqualLayout{2, 2}));
  ASSERT_TRUE(writeFile(start.filePath("pic/pic.htm"), "old page"));
  ASSERT_TRUE(writeFile(start.filePath("pic/other.txt"), "kept"));
  // A 4 by 4 piece covers the whole picture, so this split writes just pic_1_1.jpg and pic.htm.
  // The other three pieces of the first split remain in the folder, although the new page has no
  // cell for them.
  const SplitResult second =
      runSplit(request(patternPicture(4, 4), start.path(), EqualLayout{4, 4}));
  EXPECT_EQ(readFile(second.pagePath), pageFileBytes(second.pageLines));
  EXPECT_EQ(entriesOf(start.filePath("pic")),
            QStringList({"other.txt", "pic.htm", "pic_1_1.jpg", "pic_1_2.jpg", "pic_2_1.jpg",
                         "pic_2_2.jpg"}));
  EXPECT_EQ(readFile(start.filePath("pic/other.txt")), "kept");
}

// A piece that fails to encode stops the split; the pieces and page of the
// earlier split stay as they were, and no temporary file is left.
TEST(GridSplit, EncoderFailureKeepsEarlierFiles) {
  QTemporaryDir start;
  // The one line cuts the height 2 into two rows of 1, so both splits aim at the same two piece
  // names. The first picture is 65500 wide, the largest size the JPEG library takes, and the
  // second is one pixel wider, so already its first piece fails.
  const QStringList store{"x1"};
  runSplit(request(patternPicture(65500, 2), start.path(), LinesLayout{store}));
  const QStringList before = entriesOf(start.filePath("pic"));
  ASSERT_EQ(before, QStringList({"pic.htm", "pic_1_1.jpg", "pic_2_1.jpg"}));
  const QByteArray piece = readFile(start.filePath("pic/pic_1_1.jpg"));
  const QByteArray page = readFile(start.filePath("pic/pic.htm"));

  // Wider than the JPEG library allows.
  EXPECT_EQ(errorOf(request(patternPicture(65501, 2), start.path(), LinesLayout{store}))
                .rfind("JPEG error #", 0),
            0u);
  // Equal names alone would not show whether a file had been rewritten, so the bytes of a piece
  // and of the page are compared as well.
  EXPECT_EQ(entriesOf(start.filePath("pic")), before);
  EXPECT_EQ(readFile(start.filePath("pic/pic_1_1.jpg")), piece);
  EXPECT_EQ(readFile(start.filePath("pic/pic.htm")), page);
}

// Names holding characters that would break an attribute or an address are
// escaped in the page; the files themselves carry the name as it is.
TEST(GridSplit, PageEscapesTheName) {
  QTemporaryDir start;
  // The name also ends in "%1", which QString::arg would take for a place marker, so it must come
  // through unchanged.
  const QString name = QString::fromUtf8("a\"b&c<d>e#f%g?h \xE2\x98\x83%1");
  const SplitResult result =
      runSplit(request(patternPicture(2, 2), start.path(), EqualLayout{2, 2}, Format::Jpeg, name));
  // In text only the quote, the ampersand, the angle brackets and the character outside Latin-1
  // are replaced; '#', '%' and '?' stay.
  EXPECT_EQ(result.pageLines[4], "<title>a&quot;b&amp;c&lt;d&gt;e#f%g?h &#9731;%1</title>");
  // Index 9 is the first cell, after five head lines and the body, BR, table and TR lines.
  // Addresses use percent codes, so '%' itself becomes %25 and "%1" turns into "%251", while the
  // alt text is escaped like the title.
  EXPECT_EQ(result.pageLines[9],
            "<TD><A HREF=\"a%22b%26c%3Cd%3Ee%23f%25g%3Fh &#9731;%251_1_1.jpg\"> "
            "<img src=\"a%22b%26c%3Cd%3Ee%23f%25g%3Fh &#9731;%251_1_1.jpg\" "
            "alt=\"a&quot;b&amp;c&lt;d&gt;e#f%g?h &#9731;%1_1_1.jpg\" border=0 height=2 "
            "width=2></A></TD>");
  EXPECT_TRUE(QFileInfo::exists(start.filePath(name + "/" + name + "_1_1.jpg")));
  EXPECT_TRUE(QFileInfo::exists(start.filePath(name + "/" + name + ".htm")));
}

// The arguments are width, then height, but the markup puts the height first: 40, 30 becomes
// "height=30 width=40". The ending is passed with its dot and keeps its case.
TEST(GridPage, GifCellNamesTheGifFile) {
  EXPECT_EQ(gridCellLine("pic_2_1", ".GIF", 40, 30),
            "<TD><A HREF=\"pic_2_1.GIF\"> <img src=\"pic_2_1.GIF\" alt=\"pic_2_1.GIF\" border=0 "
            "height=30 width=40></A></TD>");
}

TEST(SplitMessages, CompletionTexts) {
  const QString folder = QDir::toNativeSeparators("/home/u") + QDir::separator() + "pic";
  // A BMP split has no page, so its message is a plain statement; the other two formats go on to
  // ask about a preview of the page.
  EXPECT_EQ(completionMessage(Format::Bmp, "/home/u", "pic"),
            "All pieces of image was saved in " + folder + " directory!");
  const QString question = "All pieces of image was saved in " + folder +
                           " directory!\n\rDo you want to preview pic.htm file?";
  EXPECT_EQ(completionMessage(Format::Jpeg, "/home/u", "pic"), question);
  EXPECT_EQ(completionMessage(Format::Gif, "/home/u", "pic"), question);
}
