// The page styles: the table of styles, the Classic page's mended rectangle
// cells, the responsive, e-mail and image-map pages of each layout, the
// e-mail page's base address and warnings, and the --page and --base-url
// options.
#include "pages/page_style.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "pages/rect_page.h"
#include "raster/picture.h"
#include "rect_fixture.h"
#include "split/split_command.h"
#include "split_test_support.h"
#include "split_tool_run.h"
#include "tests/core/picture_images.h"

using kt::raster::Picture;

using kt::pages::findPageStyle;
using kt::pages::pageStyle;
using kt::pages::pageStyleCaption;
using kt::pages::PageStyleRow;
using kt::pages::pageStyles;
using kt::pages::rectCellLine;
using kt::test::runSplitTool;
using kt::test::ToolRun;

using namespace kt::split;
using namespace kt::split::testing;
using kt::workspace::TMRect;

namespace {

using kt::test::rect;

QByteArray page(const SplitResult& result) { return readFile(result.pagePath); }

SplitRequest request(const QString& dir, SplitLayout layout, PageStyle style,
                     Format format = Format::Jpeg) {
  SplitRequest r;
  r.picture = patternPicture(60, 40);
  r.startDir = dir;
  r.pictureName = QStringLiteral("pic");
  r.format = format;
  r.quality = 80;
  r.layout = std::move(layout);
  r.page = style;
  r.threads = 1;
  return r;
}

QStringList folderFiles(const QString& folder) {
  return QDir(folder).entryList(QDir::Files, QDir::Name);
}

}  // namespace

// Every row of the table: its word found again, its caption, and the flags
// the split and the fronts go by. An unknown style is refused before
// anything is written.
TEST(PageStyleTable, EveryRow) {
  const struct {
    const char* word;
    const char* caption;
    bool classic;
    bool wholePicture;
    bool takesBaseUrl;
    bool pyramid = false;
  } expected[] = {
      {"classic", "Classic", true, false, false},
      {"responsive", "Responsive", false, false, false},
      {"email", "E-mail", false, false, true},
      {"map", "Image map", false, true, false},
      {"zoom", "Zoom", false, false, false, true},
  };
  ASSERT_EQ(pageStyles().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& e = expected[i];
    const PageStyleRow& row = pageStyles()[i];
    SCOPED_TRACE(e.word);
    EXPECT_EQ(row.word(), QLatin1String(e.word));
    EXPECT_EQ(findPageStyle(row.word()), &row);
    EXPECT_EQ(&pageStyle(row.style), &row);
    EXPECT_EQ(pageStyleWord(row.style), QLatin1String(e.word));
    EXPECT_EQ(pageStyleCaption(row.style), QLatin1String(e.caption));
    EXPECT_EQ(row.classic(), e.classic);
    EXPECT_EQ(row.wholePicture, e.wholePicture);
    EXPECT_EQ(row.takesBaseUrl, e.takesBaseUrl);
    EXPECT_EQ(row.pyramid, e.pyramid);
    EXPECT_NE(*row.help, '\0');
  }
  EXPECT_EQ(pageStyles()[0].style, PageStyle::Classic) << "the default comes first";

  for (const char* word : {"", "fancy", "Classic", "e-mail", "map "}) {
    EXPECT_EQ(findPageStyle(QString::fromLatin1(word)), nullptr) << word;
  }
  QTemporaryDir dir;
  EXPECT_EQ(errorOf(request(dir.path(), EqualLayout{30, 20}, PageStyle{"fancy"})),
            "Unknown page style fancy");
  EXPECT_FALSE(QDir(dir.filePath("pic")).exists());
}

// --help lists every style with its help line, in the table's order, in
// lines as wide as the rest of the help: at most 81 columns, and each line
// as full as the next word allows.
TEST(PageStyleTable, HelpListsEveryStyle) {
  const ToolRun r = runSplitTool({QStringLiteral("--help")});
  ASSERT_EQ(r.code, 0);
  const QStringList lines = r.out.split(QLatin1Char('\n'));
  const auto first = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
    return line.startsWith(QLatin1String("  --page P"));
  });
  ASSERT_NE(first, lines.end()) << r.out.toStdString();
  QStringList shown;
  const QString indent(17, ' ');
  for (auto line = first + 1; line != lines.end() && line->startsWith(indent); ++line) {
    EXPECT_LE(line->size(), 81) << line->toStdString();
    if (!shown.isEmpty()) {
      const QString before = indent + shown.last() + ' ' + line->trimmed().section(' ', 0, 0);
      EXPECT_GT(before.size(), 81) << before.toStdString();
    }
    shown.append(line->trimmed());
  }
  QStringList styles;
  for (const PageStyleRow& row : pageStyles()) {
    styles.append(row.word() + ": " + QLatin1String(row.help));
  }
  EXPECT_EQ(shown.join(' '), styles.join("; "));
}

// A rectangle's texts as attribute text, no rollover for an empty mouse-over
// image, no link for an empty address or just "http://"; the cell of
// 60 by 40 pixels, number 5, one band high and wide.
TEST(ClassicPageMends, RectangleCells) {
  TMRect cell = rect(0, 0, 60, 40);
  cell.rowSpan = cell.colSpan = 1;
  const QByteArray open = "<TD rowspan=\"1\" colspan=\"1\">";
  const QByteArray handlers =
      " onMouseOver = \"F_roll('5.jpg', 1)\" onMouseOut = \"F_roll('5.jpg', 0)\"";
  const QByteArray img = "<img name=\"5.jpg\" src=\"5.jpg\" alt=\"";
  const QByteArray size = "\" border=\"0\" height=\"40\" width=\"60";
  const struct {
    const char* name;
    TMRect owner;
    QByteArray expected;
  } cases[] = {
      {"plain texts stay as they were", rect(0, 0, 0, 0, "next.htm", "Next", "over.gif"),
       open + "<A HREF=\"next.htm\"" + handlers + ">" + img + "Next" + size +
           "\" onLoad = \"F_loadRollover(this, 'over.gif')\"></A></TD>"},
      {"quotes, ampersand and angle brackets",
       rect(0, 0, 0, 0, "go.php?a=1&b=\"2\"", QString::fromUtf8("Fl\u00fcgel \"links\" <b>"),
            "o&\"<>.gif"),
       open + "<A HREF=\"go.php?a=1&amp;b=&quot;2&quot;\"" + handlers + ">" + img +
           "Fl\xFCgel &quot;links&quot; &lt;b&gt;" + size +
           "\" onLoad = \"F_loadRollover(this, 'o&amp;&quot;&lt;&gt;.gif')\"></A></TD>"},
      {"apostrophe in the mouse-over image", rect(0, 0, 0, 0, "a.htm", "A", "it's.gif"),
       open + "<A HREF=\"a.htm\"" + handlers + ">" + img + "A" + size +
           "\" onLoad = \"F_loadRollover(this, 'it\\'s.gif')\"></A></TD>"},
      {"empty mouse-over image: no rollover", rect(0, 0, 0, 0, "a.htm", "A", ""),
       open + "<A HREF=\"a.htm\">" + img + "A" + size + "\"></A></TD>"},
      {"empty link: the rollover moves onto the picture", rect(0, 0, 0, 0, "", "A", "o.gif"),
       open + img + "A" + size + "\" onLoad = \"F_loadRollover(this, 'o.gif')\"" + handlers +
           "></TD>"},
      {"just http://: no link, the ALT kept", rect(0, 0, 0, 0, "http://", "Home", "o.gif"),
       open + img + "Home" + size + "\" onLoad = \"F_loadRollover(this, 'o.gif')\"" + handlers +
           "></TD>"},
      {"blank link and no mouse-over image: the picture alone", rect(0, 0, 0, 0, "  ", "Alone", ""),
       open + img + "Alone" + size + "\"></TD>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rectCellLine(cell, 5, ".jpg", &c.owner), c.expected);
  }
}

// The pieces of every style are those of the Classic split (the map's one
// picture aside), and no spacer is written beside a page of a newer style.
TEST(PageStyles, FilesOfEachStyleAndLayout) {
  const std::vector<TMRect> rects = {rect(10, 10, 30, 20, "a.htm", "A", "over.gif")};
  const struct {
    const char* name;
    SplitLayout layout;
    PageStyle style;
    QStringList files;
  } cases[] = {
      {"equal, responsive",
       EqualLayout{30, 20},
       PageStyle::Responsive,
       {"pic.htm", "pic_1_1.jpg", "pic_1_2.jpg", "pic_2_1.jpg", "pic_2_2.jpg"}},
      {"lines, e-mail",
       LinesLayout{{"y10"}},
       PageStyle::Email,
       {"pic.htm", "pic_1_1.jpg", "pic_1_2.jpg"}},
      {"rects, responsive",
       RectsLayout{rects},
       PageStyle::Responsive,
       {"1.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg", "pic.htm"}},
      {"rects, e-mail",
       RectsLayout{rects},
       PageStyle::Email,
       {"1.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg", "pic.htm"}},
      {"rects, map", RectsLayout{rects}, PageStyle::Map, {"pic.htm", "pic.jpg"}},
      {"equal, map", EqualLayout{30, 20}, PageStyle::Map, {"pic.htm", "pic.jpg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const SplitResult result = runSplit(request(dir.path(), c.layout, c.style));
    EXPECT_EQ(folderFiles(result.outputFolder), c.files);
  }
  // The map's picture is the whole picture.
  QTemporaryDir dir;
  const SplitResult map = runSplit(request(dir.path(), RectsLayout{rects}, PageStyle::Map));
  EXPECT_EQ(QImage(QDir(map.outputFolder).filePath("pic.jpg")).size(), QSize(60, 40));
}

// BMP writes no page, so the style changes nothing: the Classic pieces, the
// rectangles' spacer included.
TEST(PageStyles, BmpPiecesWhateverTheStyle) {
  const std::vector<TMRect> rects = {rect(10, 10, 30, 20, "a.htm")};
  for (const kt::pages::PageStyleRow& row : pageStyles()) {
    const PageStyle style = row.style;
    SCOPED_TRACE(pageStyleWord(style).toStdString());
    QTemporaryDir dir;
    const SplitResult result =
        runSplit(request(dir.path(), RectsLayout{rects}, style, Format::Bmp));
    EXPECT_EQ(folderFiles(result.outputFolder),
              QStringList({"0.bmp", "1.bmp", "4.bmp", "5.bmp", "6.bmp", "7.bmp"}));
    EXPECT_TRUE(result.pagePath.isEmpty());
  }
}

// The responsive page: doctype, UTF-8, viewport; a grid of the bands with
// spans for merged cells; pictures with their size, alt text and lazy
// loading below the first screen; real links; rollovers for hover and focus.
TEST(PageStyles, ResponsivePage) {
  QTemporaryDir dir;
  SplitRequest r = request(dir.path(),
                           RectsLayout{{rect(10, 10, 30, 20, "a.htm?x=1&y=2",
                                             QString::fromUtf8("Fl\u00fcgel \"links\""), "o.gif"),
                                        rect(40, 0, 60, 10, "http://", "", "p.gif")}},
                           PageStyle::Responsive);
  r.picture = patternPicture(60, 900);
  const QByteArray html = page(runSplit(r));
  for (const QByteArray& part : {
           QByteArray("<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n"
                      "<meta charset=\"utf-8\">\r\n"),
           QByteArray("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
           QByteArray("max-width:60px;margin:0 auto;aspect-ratio:60/900}"),
           QByteArray("grid-template-columns:minmax(0,10fr) minmax(0,20fr) minmax(0,10fr) "
                      "minmax(0,20fr);grid-template-rows:minmax(0,10fr) minmax(0,10fr) "
                      "minmax(0,880fr)}"),
           // The top band's cells left of the second rectangle merge.
           QByteArray(".kt-c1{grid-area:1/1/span 1/span 3}"),
           QByteArray("<a class=\"kt-c4 kt-roll\" href=\"a.htm?x=1&amp;y=2\"><img src=\"6.jpg\" "
                      "width=\"20\" height=\"10\" alt=\"Fl\xC3\xBCgel &quot;links&quot;\" "
                      "decoding=\"async\"><img class=\"kt-over\" src=\"o.gif\" width=\"20\" "
                      "height=\"10\" alt=\"\" decoding=\"async\"></a>"),
           // No link, but the rollover takes the keyboard focus.
           QByteArray("<span class=\"kt-c2 kt-roll\" tabindex=\"0\"><img src=\"4.jpg\""),
           QByteArray(".kt-roll:hover .kt-over,.kt-roll:focus-visible .kt-over{opacity:1}"),
           // The bottom band starts at 20, above the first screen.
           QByteArray("<img class=\"kt-c6\" src=\"9.jpg\" width=\"60\" height=\"880\" alt=\"\" "
                      "decoding=\"async\">"),
       }) {
    EXPECT_TRUE(html.contains(part)) << part.toStdString() << "\n" << html.toStdString();
  }
  EXPECT_FALSE(html.contains("0.jpg")) << "a spacer";
  EXPECT_FALSE(html.contains("<script")) << "the rollovers need no script";

  // Lazy below the first screen.
  QTemporaryDir tall;
  SplitRequest grid = request(tall.path(), EqualLayout{60, 450}, PageStyle::Responsive);
  grid.picture = patternPicture(60, 1800);
  const QByteArray lazy = page(runSplit(grid));
  EXPECT_TRUE(
      lazy.contains("src=\"pic_1_2.jpg\" width=\"60\" height=\"450\" alt=\"\" "
                    "decoding=\"async\">"));
  EXPECT_TRUE(
      lazy.contains("src=\"pic_1_3.jpg\" width=\"60\" height=\"450\" alt=\"\" "
                    "decoding=\"async\" loading=\"lazy\">"));
}

// The e-mail page: presentation tables without spans, pictures as blocks
// behind the base address, no script or style; a pinwheel of rectangles,
// where no cut runs between the pieces, has its crossing pieces cut in two.
TEST(PageStyles, EmailPage) {
  // Four rectangles round an empty middle: (0,0)-(20,10) across the top,
  // (20,0)-(30,20) down the right, (10,20)-(30,30) along the bottom,
  // (0,10)-(10,30) down the left.
  const std::vector<TMRect> pinwheel = {
      rect(0, 0, 20, 10, "a.htm", "A"), rect(20, 0, 30, 20, "b.htm", "B", "b.gif"),
      rect(10, 20, 30, 30, "c.htm", "C"), rect(0, 10, 10, 30, "d.htm", "D")};
  QTemporaryDir dir;
  SplitRequest r = request(dir.path(), RectsLayout{pinwheel}, PageStyle::Email);
  r.picture = patternPicture(30, 30);
  r.baseUrl = QStringLiteral("https://mail.example/pics");
  const SplitResult result = runSplit(r);
  const QByteArray html = page(result);
  for (const char* absent : {"rowspan", "colspan", "<script", "<style", "b.gif", "onMouse"}) {
    EXPECT_FALSE(html.contains(absent)) << absent;
  }
  EXPECT_TRUE(
      html.contains("<table role=\"presentation\" width=\"30\" cellpadding=\"0\" "
                    "cellspacing=\"0\" border=\"0\">"));
  EXPECT_TRUE(
      html.contains("<a href=\"a.htm\" style=\"display:block\"><img "
                    "src=\"https://mail.example/pics/1.jpg\" width=\"20\" height=\"10\" "
                    "border=\"0\" style=\"display:block\" alt=\"A\"></a>"))
      << html.toStdString();
  // The right rectangle crosses the first band edge inside, y 10, and is
  // cut there; then the cuts run between the pieces.
  EXPECT_EQ(folderFiles(result.outputFolder),
            QStringList({"1.jpg", "3-1.jpg", "3-2.jpg", "4.jpg", "5.jpg", "8.jpg", "pic.htm"}));
  EXPECT_EQ(QImage(QDir(result.outputFolder).filePath("3-1.jpg")).size(), QSize(10, 10));
  EXPECT_EQ(QImage(QDir(result.outputFolder).filePath("3-2.jpg")).size(), QSize(10, 10));
  EXPECT_EQ(QImage(QDir(result.outputFolder).filePath("4.jpg")).size(), QSize(10, 20));
  EXPECT_EQ(html.count("<img "), 6);
  ASSERT_EQ(result.warnings.size(), 1);
  EXPECT_TRUE(result.warnings[0].contains(QStringLiteral("rectangle 2")))
      << result.warnings[0].toStdString();

  // Pieces higher than mail clients show whole are worth a warning, not a
  // refusal.
  QTemporaryDir tall;
  SplitRequest high = request(tall.path(), EqualLayout{10, 1800}, PageStyle::Email);
  high.picture = patternPicture(20, 1800);
  const SplitResult written = runSplit(high);
  EXPECT_EQ(written.warnings,
            QStringList({"Piece pic_1_1.jpg is 1800 pixels high; some mail clients crop pictures "
                         "higher than 1728 pixels.",
                         "Piece pic_2_1.jpg is 1800 pixels high; some mail clients crop pictures "
                         "higher than 1728 pixels."}));
  EXPECT_TRUE(QFile::exists(written.pagePath));
}

// What mail clients do not show whole is worth a warning, each once: a
// picture wider than mail's column, a linked piece without an alternative
// text, HTML that Gmail clips, pieces too heavy together. The page and the
// pieces are written all the same.
TEST(PageStyles, EmailWarnings) {
  Picture noise(700, 500, Picture::Format::Rgb32);
  quint32 seed = 1;
  for (int y = 0; y < noise.height(); ++y) {
    for (int x = 0; x < noise.width(); ++x) {
      seed = seed * 1664525U + 1013904223U;
      noise.setPixel(x, y, seed >> 8);
    }
  }
  const struct {
    const char* name;
    Picture picture;
    SplitLayout layout;
    Format format;
    QStringList starts;  // the beginnings of the warnings, in order
  } cases[] = {
      {"narrow and named", patternPicture(640, 40), EqualLayout{320, 40}, Format::Jpeg, {}},
      {"wider than mail",
       patternPicture(641, 40),
       EqualLayout{641, 40},
       Format::Jpeg,
       {"The picture is 641 pixels wide; mail is read in about 640 pixels"}},
      {"a link without a text",
       patternPicture(60, 40),
       RectsLayout{{rect(0, 0, 20, 20, "a.htm", "A"), rect(20, 0, 40, 20, "b.htm", " "),
                    rect(40, 0, 60, 20, "", "")}},
       Format::Jpeg,
       {"Linked pieces without an alternative text: 2.jpg; mail clients that block pictures"}},
      {"HTML that Gmail clips",
       patternPicture(50, 40),
       EqualLayout{1, 1},
       Format{"png"},
       {"The page's HTML is "}},
      {"heavy pieces",
       noise,
       EqualLayout{350, 250},
       Format{"png"},
       {"The picture is 700 pixels wide", "The pieces weigh "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    SplitRequest r = request(dir.path(), c.layout, PageStyle::Email, c.format);
    r.picture = c.picture;
    const SplitResult result = runSplit(r);
    EXPECT_TRUE(QFile::exists(result.pagePath));
    ASSERT_EQ(result.warnings.size(), c.starts.size()) << result.warnings.join(u'\n').toStdString();
    for (qsizetype i = 0; i < c.starts.size(); ++i) {
      EXPECT_TRUE(result.warnings[i].startsWith(c.starts[i])) << result.warnings[i].toStdString();
    }
  }
}

// A base address that mail cannot use is refused before anything is written.
TEST(PageStyles, BaseAddressChecked) {
  const struct {
    const char* base;
    bool good;
  } cases[] = {{"", true},
               {"https://mail.example/p/", true},
               {"http://mail.example", true},
               {"pictures/", false},
               {"ftp://mail.example/", false},
               {"https://", false},
               {"https://mail.example/a b/", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    QTemporaryDir dir;
    SplitRequest r = request(dir.path(), EqualLayout{30, 20}, PageStyle::Email);
    r.baseUrl = QString::fromLatin1(c.base);
    const std::string error = errorOf(r);
    if (c.good) {
      EXPECT_EQ(error, "no error");
    } else {
      EXPECT_EQ(error, "The base address '" + std::string(c.base) +
                           "' is not an absolute http or https address, such as "
                           "https://example.com/pictures/");
      EXPECT_FALSE(QDir(dir.filePath("pic")).exists());
    }
  }
}

// The image map: one area per rectangle that links, in list order, with
// the picture's own coordinates, and a script that scales them.
TEST(PageStyles, MapPage) {
  QTemporaryDir dir;
  const SplitResult result = runSplit(
      request(dir.path(),
              RectsLayout{{rect(10, 5, 30, 25, "a.htm", "A & B"), rect(50, 30, 40, 20, "b.htm"),
                           rect(0, 0, 5, 5, "http://", "none"), rect(0, 30, 70, 50, "c.htm", "C")}},
              PageStyle::Map));
  const QByteArray html = page(result);
  EXPECT_TRUE(
      html.contains("<img id=\"kt-picture\" src=\"pic.jpg\" width=\"60\" height=\"40\" "
                    "alt=\"pic\" usemap=\"#kt-map\">"));
  EXPECT_TRUE(html.contains(
      "<map name=\"kt-map\">\r\n"
      "<area shape=\"rect\" coords=\"10,5,30,25\" href=\"a.htm\" alt=\"A &amp; B\">\r\n"
      "<area shape=\"rect\" coords=\"40,20,50,30\" href=\"b.htm\" alt=\"b.htm\">\r\n"
      "<area shape=\"rect\" coords=\"0,30,60,40\" href=\"c.htm\" alt=\"C\">\r\n"
      "</map>"))
      << html.toStdString();
  EXPECT_TRUE(html.contains("const f = picture.clientWidth / 60;"));

  QTemporaryDir grid;
  const QByteArray plain =
      page(runSplit(request(grid.path(), LinesLayout{{"y10"}}, PageStyle::Map)));
  EXPECT_FALSE(plain.contains("<area"));
}

// --page and --base-url of tilvara-split, and its exit status 2 when the
// page is written with warnings.
TEST(PageStyles, SplitToolOptions) {
  const QString picture = QStringLiteral(KT_TEST_DATA_DIR "/pictures/f-24.bmp");
  const struct {
    QStringList args;
    int code;
    const char* err;
    const char* pageHas;
  } cases[] = {
      {{"--page", "responsive"}, 0, "", "<!DOCTYPE html>"},
      {{"--page", "email", "--base-url", "https://m.example/x/"},
       0,
       "",
       "src=\"https://m.example/x/f-24_1_1.jpg\""},
      {{"--page", "map"}, 0, "", "usemap=\"#kt-map\""},
      {{"--page", "classic"}, 0, "", "<HTML><head>"},
      {{"--page", "fancy"},
       1,
       "--page: 'fancy' is none of classic, responsive, email, map, zoom",
       ""},
      {{"--base-url", "https://m.example/"},
       1,
       "--base-url is for the e-mail page only; add --page email",
       ""},
      {{"--page", "email", "--base-url", "pics/"},
       1,
       "--base-url: The base address 'pics/' is not an absolute http or https address",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral(KT_TILVARA_SPLIT),
            c.args + QStringList{QStringLiteral("--out"), dir.path(), picture});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), c.code);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QString::fromLatin1(c.err))) << err.toStdString();
    if (*c.pageHas) {
      EXPECT_TRUE(readFile(dir.filePath(QStringLiteral("f-24/f-24.htm"))).contains(c.pageHas));
    } else {
      EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("f-24"))).exists());
    }
  }

  // Written with a warning: on stderr, and exit status 2.
  QTemporaryDir dir;
  const QString tall = dir.filePath(QStringLiteral("tall.bmp"));
  ASSERT_TRUE(kt::test::toImage(patternPicture(8, 1800)).save(tall, "BMP"));
  QProcess p;
  p.start(QStringLiteral(KT_TILVARA_SPLIT), {QStringLiteral("--page"), QStringLiteral("email"),
                                             QStringLiteral("--out"), dir.path(), tall});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardError()),
            QStringLiteral("tilvara-split: warning: Piece tall_1_1.jpg is 1800 pixels high; some "
                           "mail clients crop pictures higher than 1728 pixels.\n"));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("tall/tall.htm"))));
}
