// tilvara-split run as a user runs it: its output folder, its files and its
// errors.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ToolRun {
  int code = -1;
  QString out;
  QString err;
};

ToolRun runSplit(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(KT_TILVARA_SPLIT), args);
  p.waitForFinished(60000);
  return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
          QString::fromLocal8Bit(p.readAllStandardError())};
}

QString picture() { return QStringLiteral(KT_TEST_DATA_DIR "/pictures/f-24.bmp"); }

TEST(SplitTool, WritesPiecesAndPageAndPrintsTheFolder) {
  QTemporaryDir dir;
  const ToolRun r = runSplit({QStringLiteral("--out"), dir.path(), picture()});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.trimmed(), QDir(dir.path()).filePath(QStringLiteral("f-24")));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("f-24/f-24_1_1.jpg"))));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("f-24/f-24.htm"))));
}

TEST(SplitTool, LinesFileAndBmpFormat) {
  QTemporaryDir dir;
  QFile lines(dir.filePath(QStringLiteral("cut.tvl")));
  ASSERT_TRUE(lines.open(QIODevice::WriteOnly));
  lines.write("x5\r\ny4\r\n");
  lines.close();
  const QString out = dir.filePath(QStringLiteral("out"));
  QDir().mkpath(out);
  const ToolRun r =
      runSplit({QStringLiteral("--layout"), QStringLiteral("lines"), QStringLiteral("--lines"),
                lines.fileName(), QStringLiteral("--format"), QStringLiteral("bmp"),
                QStringLiteral("--out"), out, picture()});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList files = QDir(out + QStringLiteral("/f-24")).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(files, (QStringList{"f-24_1_1.bmp", "f-24_1_2.bmp", "f-24_2_1.bmp", "f-24_2_2.bmp"}));
}

TEST(SplitTool, RectangleFileGivesNumberedPiecesAndSpacer) {
  QTemporaryDir dir;
  QFile rects(dir.filePath(QStringLiteral("cut.tvr")));
  ASSERT_TRUE(rects.open(QIODevice::WriteOnly));
  rects.write(
      "[General]\r\nSplitNr=1\r\n[Split]\r\n1x1=2\r\n1y1=2\r\n1x2=8\r\n1y2=6\r\n"
      "1url=next.htm\r\n");
  rects.close();
  const QString out = dir.filePath(QStringLiteral("out"));
  QDir().mkpath(out);
  const ToolRun r =
      runSplit({QStringLiteral("--layout"), QStringLiteral("rects"), QStringLiteral("--rects"),
                rects.fileName(), QStringLiteral("--format"), QStringLiteral("gif"),
                QStringLiteral("--out"), out, picture()});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList files = QDir(out + QStringLiteral("/f-24")).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(files, (QStringList{"0.gif", "1.gif", "4.gif", "5.gif", "6.gif", "7.gif", "f-24.htm"}));
}

// The remedy for a rectangle of too many colours is the window's.
TEST(SplitTool, ColourOverflowNamesTheRemedy) {
  QTemporaryDir dir;
  QImage colourful(20, 20, QImage::Format_RGB32);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) colourful.setPixel(x, y, qRgb(x * 12, y * 12, (x + y) * 3));
  }
  const QString picture = dir.filePath(QStringLiteral("c.bmp"));
  ASSERT_TRUE(colourful.save(picture));
  QFile rects(dir.filePath(QStringLiteral("cut.tvr")));
  ASSERT_TRUE(rects.open(QIODevice::WriteOnly));
  rects.write("[General]\r\nSplitNr=1\r\n[Split]\r\n1x1=0\r\n1y1=0\r\n1x2=20\r\n1y2=20\r\n");
  rects.close();
  const ToolRun r =
      runSplit({QStringLiteral("--layout"), QStringLiteral("rects"), QStringLiteral("--rects"),
                rects.fileName(), QStringLiteral("--format"), QStringLiteral("gif"),
                QStringLiteral("--out"), dir.path(), picture});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.trimmed(),
            QStringLiteral("tilvara-split: Color table overflow (a piece holds more than 256 "
                           "colours; save as JPEG or use equal pieces or custom lines for GIF)"));
}

TEST(SplitTool, FailuresGoToStderrWithNonZeroExit) {
  QTemporaryDir dir;
  struct Case {
    QStringList args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{QStringLiteral("--format"), QStringLiteral("tiff"), picture()}, "--format: 'tiff'"},
      {{QStringLiteral("--lossless"), picture()},
       "--lossless: jpeg pieces have no lossless coding"},
      {{QStringLiteral("--piece"), QStringLiteral("7x"), picture()}, "--piece"},
      {{QStringLiteral("--bogus"), picture()}, "unknown option --bogus"},
      {{}, "no picture given"},
      {{QStringLiteral("--out"), dir.path(), dir.filePath(QStringLiteral("missing.bmp"))},
       "missing.bmp"},
      {{QStringLiteral("--layout"), QStringLiteral("lines"), picture()}, "--lines"},
  };
  for (const Case& c : cases) {
    const ToolRun r = runSplit(c.args);
    EXPECT_NE(r.code, 0) << c.message;
    EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << r.err.toStdString();
  }
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// The progress line goes to a terminal only, and --quiet turns it off. The
// terminal is a pseudo-terminal that Python's pty module puts in between.
TEST(SplitTool, ProgressLineOnlyOnATerminal) {
  const QString python = QStringLiteral("/usr/bin/python3");
  if (!QFile::exists(python)) GTEST_SKIP() << "python3 is not installed";
  const QString onTerminal = QStringLiteral(
      "import os, pty, sys\n"
      "sys.exit(os.waitstatus_to_exitcode(pty.spawn(sys.argv[1:])))\n");
  const struct {
    bool terminal;
    bool quiet;
  } cases[] = {{true, false}, {true, true}, {false, false}};
  for (const auto& c : cases) {
    QTemporaryDir dir;
    QStringList args = {QStringLiteral("--piece"), QStringLiteral("1x1"), QStringLiteral("--out"),
                        dir.path(), picture()};
    if (c.quiet) args.prepend(QStringLiteral("--quiet"));
    QProcess p;
    if (c.terminal) {
      p.start(
          python,
          QStringList{QStringLiteral("-c"), onTerminal, QStringLiteral(KT_TILVARA_SPLIT)} + args);
    } else {
      p.start(QStringLiteral(KT_TILVARA_SPLIT), args);
    }
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    const QByteArray shown = p.readAllStandardOutput() + p.readAllStandardError();
    EXPECT_EQ(shown.contains("\rSaving pieces: 117 of 117\r\n"), c.terminal && !c.quiet)
        << "terminal " << c.terminal << ", quiet " << c.quiet << ": " << shown.toStdString();
    EXPECT_EQ(shown.contains("Saving pieces"), c.terminal && !c.quiet);
  }
}

TEST(SplitTool, HelpNamesEveryOption) {
  const ToolRun r = runSplit({QStringLiteral("--help")});
  EXPECT_EQ(r.code, 0);
  for (const char* option : {"--layout", "--piece", "--lines", "--rects", "--format", "--quality",
                             "--out", "--threads", "--quiet"}) {
    EXPECT_TRUE(r.out.contains(QString::fromLatin1(option))) << option;
  }
}

}  // namespace
