// Names with control characters and arguments a script may hand over: the
// newer pages' addresses and texts, the paths and messages tilvara-split
// prints (one a line, read back by bash), the empty argument, and the
// pieces limit on the command line.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include "cli/printed_text.h"
#include "pages/page_style.h"
#include "pages/styled_page.h"
#include "split/split_command.h"
#include "split_test_support.h"
#include "split_tool_run.h"
#include "tests/core/picture_images.h"

using kt::test::runSplitTool;
using kt::test::ToolRun;

namespace {

// Each row runs one string through both functions, so the two escapings can be compared. In text,
// a control character becomes a decimal reference: the line feed of "a\nb.jpg" gives &#10;. In an
// address, each UTF-8 byte outside the plain set becomes a percent escape, here %0A. The last row
// pins a difference: U+0085 passes through text as its two bytes, while the address escapes both
// as %C2%85.
TEST(HostileNames, PageTextAndAddresses) {
  const struct {
    QString text;
    const char* asText;
    const char* asAddress;
  } cases[] = {
      {"plain.jpg", "plain.jpg", "plain.jpg"},
      {"a\nb.jpg", "a&#10;b.jpg", "a%0Ab.jpg"},
      {"a\tb\r\x01\x1f\x7f", "a&#9;b&#13;&#1;&#31;&#127;", "a%09b%0D%01%1F%7F"},
      {"<\"&\">", "&lt;&quot;&amp;&quot;&gt;", "%3C%22%26%22%3E"},
      {QString::fromUtf8("\xc3\xa9\xc2\x85"), "\xc3\xa9\xc2\x85", "%C3%A9%C2%85"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kt::pages::htmlText(c.text), QByteArray(c.asText)) << c.asText;
    EXPECT_EQ(kt::pages::htmlFileAddress(c.text), QByteArray(c.asAddress)) << c.asAddress;
  }
}

// A picture named with a line feed and a tab: every newer page keeps its
// lines (no control byte but the CR LF that ends each), and every address
// on it names a file the split wrote.
TEST(HostileNames, NewerPagesFindTheirPieces) {
  using kt::pages::PageStyle;
  const QString name = QStringLiteral("a\nb\tc");
  for (const PageStyle page :
       {PageStyle::Responsive, PageStyle::Email, PageStyle::Map, PageStyle::Zoom}) {
    SCOPED_TRACE(kt::pages::pageStyle(page).word().toStdString());
    QTemporaryDir start;
    kt::split::SplitRequest r;
    r.viewerFolder = QStringLiteral(KT_VIEWER_DIR);
    // Only the Zoom round needs this file, so the other styles are still checked without it.
    if (page == PageStyle::Zoom && !QFileInfo::exists(r.viewerFolder + "/openseadragon.min.js")) {
      continue;  // the build could not fetch the viewer
    }
    r.picture = kt::split::testing::patternPicture(8, 6);
    r.startDir = start.path();
    r.pictureName = name;
    r.page = page;
    r.layout = kt::split::EqualLayout{4, 3};
    const kt::split::SplitResult result = kt::split::runSplit(r);
    QFile file(result.pagePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QByteArray withoutLineEnds = bytes;
    // Only whole CR LF pairs are taken out, so a lone CR or LF stays in and fails the check below.
    withoutLineEnds.replace("\r\n", "");
    // Where char is signed, the bytes of non-ASCII UTF-8 are negative; c >= 0 keeps them from
    // counting as control characters.
    EXPECT_FALSE(std::any_of(withoutLineEnds.begin(), withoutLineEnds.end(),
                             [](char c) { return c >= 0 && c < 0x20; }));
    const QRegularExpression src(QStringLiteral("src=\"([^\"]*)\""));
    int addresses = 0;
    // Addresses are percent-encoded, so each is decoded before the lookup: a%0Ab becomes the name
    // with a real line feed, as it is on disk.
    for (auto m = src.globalMatch(QString::fromUtf8(bytes)); m.hasNext(); ++addresses) {
      const QString address = QUrl::fromPercentEncoding(m.next().captured(1).toUtf8());
      EXPECT_TRUE(QFile::exists(QDir(result.outputFolder).filePath(address)))
          << address.toStdString();
    }
    // Without this, a page in which the pattern matched nothing would pass the loop unchecked.
    EXPECT_GE(addresses, 1);
    EXPECT_TRUE(bytes.contains("<title>a&#10;b&#9;c</title>"));
  }
}

// A path with control characters is written as a $'...' word that bash can read back, so a quote
// and a backslash inside it need a backslash of their own. A message uses the same escapes for
// control characters but has no quotes round it, so there both stay single, as the third row
// shows.
TEST(HostileNames, PrintedPathsAndMessages) {
  const struct {
    QString text;
    const char* path;
    const char* message;
  } cases[] = {
      // What prints today stays as it is, backslashes and quotes too.
      {"/tmp/it's a \\ dir", "/tmp/it's a \\ dir", "/tmp/it's a \\ dir"},
      {"/tmp/a\nb", "$'/tmp/a\\nb'", "/tmp/a\\nb"},
      {"/t\tx\r\x1b\x01'\\", "$'/t\\tx\\r\\E\\x01\\'\\\\'", "/t\\tx\\r\\E\\x01'\\"},
      {QStringLiteral("/\u009b1"), "$'/\\u009b1'", "/\\u009b1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kt::cli::printedPath(c.text).toStdString(), c.path);
    EXPECT_EQ(kt::cli::printedMessage(c.text).toStdString(), c.message);
  }
}

// The 40 by 30 size matters to ToolRefusals: cut 1x1 it gives exactly 1200 pieces.
QString writePicture(const QTemporaryDir& dir, const QString& name) {
  const QString path = dir.filePath(name);
  kt::test::toImage(kt::split::testing::patternPicture(40, 30)).save(path, "BMP");
  return path;
}

// The folders printed for pictures named with control characters are one
// line each, and bash reads each back as the folder's path.
TEST(HostileNames, ToolPrintsOneFolderALine) {
  const QString bash = QStringLiteral("/bin/bash");
  if (!QFile::exists(bash)) GTEST_SKIP() << "bash is not installed";
  QTemporaryDir dir;
  const QStringList pictures = {writePicture(dir, QStringLiteral("a\nb.bmp")),
                                writePicture(dir, QStringLiteral("plain.bmp")),
                                writePicture(dir, QStringLiteral("t\tq'\\.bmp"))};
  // In the order of the pictures, since line i of the output is compared with entry i here.
  const QStringList folders = {dir.filePath(QStringLiteral("a\nb")),
                               dir.filePath(QStringLiteral("plain")),
                               dir.filePath(QStringLiteral("t\tq'\\"))};
  // The second run meets the first picture's folder already written, and must still succeed and
  // print the same path.
  for (const QStringList& given : {QStringList{pictures[0]}, pictures}) {
    const ToolRun r = runSplitTool(QStringList{QStringLiteral("--out"), dir.path()} + given);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QStringList lines = r.out.split(u'\n');
    // The output ends with a line feed, so the split leaves an empty last entry; removing it also
    // proves the last line was ended.
    ASSERT_EQ(lines.takeLast(), QString());
    // A raw line feed in a printed path would give more lines than pictures. This also keeps
    // folders[i] below in range.
    ASSERT_EQ(lines.size(), given.size()) << r.out.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
      QProcess read;
      // After -c and its script, bash takes the next argument as $0, so the printed line arrives
      // as $1. The eval parses it as shell source, which undoes the $'...' quoting, and printf %s
      // adds no line feed.
      read.start(bash, {QStringLiteral("-c"), QStringLiteral("eval \"p=$1\"; printf %s \"$p\""),
                        QStringLiteral("bash"), lines[i]});
      ASSERT_TRUE(read.waitForFinished(10000));
      EXPECT_EQ(QString::fromLocal8Bit(read.readAllStandardOutput()), folders[i])
          << lines[i].toStdString();
    }
  }
}

TEST(HostileNames, ToolRefusals) {
  QTemporaryDir dir;
  const QString picture = writePicture(dir, QStringLiteral("p.bmp"));
  const QString out = dir.filePath(QStringLiteral("out"));
  QDir().mkpath(out);
  const QString tooMany = QStringLiteral(
      "tilvara-split: The split would write 1200 pieces, more than the limit of "
      "1199 (--max-pieces N raises the limit)\n");
  // The empty argument is tried before and after a good picture, and neither order may write a
  // piece. The last two rows show that the limit is inclusive: 1200 pieces fail at 1199 and pass
  // at 1200.
  const struct {
    QStringList args;
    int code;
    QString err;
    qsizetype files;  // in out/p
  } cases[] = {
      {{"", picture},
       1,
       QStringLiteral("tilvara-split: an empty argument is not a picture file name\n"),
       0},
      {{picture, ""},
       1,
       QStringLiteral("tilvara-split: an empty argument is not a picture file name\n"),
       0},
      {{"--max-pieces", "0", picture},
       1,
       QStringLiteral("tilvara-split: --max-pieces: '0' is not a whole number of at least 1\n"),
       0},
      {{"--piece", "1x1", "--max-pieces", "1199", picture}, 1, tooMany, 0},
      {{"--piece", "1x1", "--max-pieces", "1200", "--format", "bmp", picture}, 0, QString(), 1200},
  };
  for (const auto& c : cases) {
    const ToolRun r = runSplitTool(QStringList{QStringLiteral("--out"), out} + c.args);
    EXPECT_EQ(r.code, c.code) << c.args.join(u' ').toStdString();
    EXPECT_EQ(r.err, c.err);
    // A folder that was never made lists as empty, so 0 also fits a split refused before creating
    // it.
    EXPECT_EQ(QDir(out + QStringLiteral("/p")).entryList(QDir::Files).size(), c.files);
    // Every row shares this folder, so it is emptied for the next count and for the check of the
    // whole output folder at the end.
    QDir(out + QStringLiteral("/p")).removeRecursively();
  }
  // The default limit holds for one picture and for each of several.
  QImage wide(400, 300, QImage::Format_RGB32);
  // A new QImage has undefined pixels until filled. Its 400 by 300 pixels make 120000 pieces of
  // 1x1, above the default limit of 100000.
  wide.fill(Qt::gray);
  ASSERT_TRUE(wide.save(dir.filePath(QStringLiteral("wide.bmp")), "BMP"));
  const ToolRun one =
      runSplitTool({QStringLiteral("--out"), out, QStringLiteral("--piece"), QStringLiteral("1x1"),
                    dir.filePath(QStringLiteral("wide.bmp"))});
  EXPECT_EQ(one.code, 1);
  EXPECT_EQ(one.err.toStdString(),
            "tilvara-split: The split would write 120000 pieces, more than the limit of 100000 "
            "(--max-pieces N raises the limit)\n");
  // A refused split must not leave even an empty folder behind; the pictures themselves lie one
  // level up.
  EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

}  // namespace
