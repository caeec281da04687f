// tilvara-split run as a user runs it: its output folder, its files and its
// errors.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "split_tool_run.h"

namespace {

using kt::test::runSplitTool;
using kt::test::ToolRun;

// Drives the tilvara-split command line and judges each run by its exit code, its text on stdout
// and stderr, and the files left on disk. Runs mostly go through runSplitTool and write into a
// temporary folder of their own test or case, so one test cannot see another's output. Exit code 0
// stands for a full result, 2 for a result written with a warning and 1 for a refusal. The
// terminal test starts the program with QProcess itself, because it has to choose what the output
// is connected to. The shared input is a picture of 13 x 9 pixels, from which many expected
// numbers follow.
QString picture() { return QStringLiteral(KT_TEST_DATA_DIR "/pictures/f-24.bmp"); }

TEST(SplitTool, WritesPiecesAndPageAndPrintsTheFolder) {
  QTemporaryDir dir;
  const ToolRun r = runSplitTool({QStringLiteral("--out"), dir.path(), picture()});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // The tool makes a folder named after the picture's base name inside the --out folder and prints
  // its path. Trimming drops the line end before the comparison.
  EXPECT_EQ(r.out.trimmed(), QDir(dir.path()).filePath(QStringLiteral("f-24")));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("f-24/f-24_1_1.jpg"))));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("f-24/f-24.htm"))));
}

// The letters of a lines file name the line, not the coordinate: y4 cuts at x = 4 and x5 cuts at y
// = 5, as the "cut at x = 5" message for y5 in the lossless test shows. One of each cuts the
// picture into 2 by 2 pieces, named by row and then column.
TEST(SplitTool, LinesFileAndBmpFormat) {
  QTemporaryDir dir;
  QFile lines(dir.filePath(QStringLiteral("cut.tvl")));
  ASSERT_TRUE(lines.open(QIODevice::WriteOnly));
  lines.write("x5\r\ny4\r\n");
  lines.close();
  const QString out = dir.filePath(QStringLiteral("out"));
  QDir().mkpath(out);
  const ToolRun r =
      runSplitTool({QStringLiteral("--layout"), QStringLiteral("lines"), QStringLiteral("--lines"),
                    lines.fileName(), QStringLiteral("--format"), QStringLiteral("bmp"),
                    QStringLiteral("--out"), out, picture()});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList files = QDir(out + QStringLiteral("/f-24")).entryList(QDir::Files, QDir::Name);
  // The whole listing is compared, so a surplus file fails too. BMP pieces come without the .htm
  // page that the JPEG and GIF runs have.
  EXPECT_EQ(files, (QStringList{"f-24_1_1.bmp", "f-24_1_2.bmp", "f-24_2_1.bmp", "f-24_2_2.bmp"}));
}

// The one rectangle runs from 2,2 to 8,6 inside 13 x 9 pixels, so picture is left over on all four
// sides. That is why a single rectangle gives several numbered files.
TEST(SplitTool, RectangleFileGivesNumberedPiecesAndSpacer) {
  QTemporaryDir dir;
  QFile rects(dir.filePath(QStringLiteral("cut.tvr")));
  ASSERT_TRUE(rects.open(QIODevice::WriteOnly));
  // Each key starts with the number of its rectangle: 1x1 and 1y1 are the first corner of
  // rectangle 1, 1x2 and 1y2 the opposite one.
  rects.write(
      "[General]\r\nSplitNr=1\r\n[Split]\r\n1x1=2\r\n1y1=2\r\n1x2=8\r\n1y2=6\r\n"
      "1url=next.htm\r\n");
  rects.close();
  const QString out = dir.filePath(QStringLiteral("out"));
  QDir().mkpath(out);
  const ToolRun r =
      runSplitTool({QStringLiteral("--layout"), QStringLiteral("rects"), QStringLiteral("--rects"),
                    rects.fileName(), QStringLiteral("--format"), QStringLiteral("gif"),
                    QStringLiteral("--out"), out, picture()});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList files = QDir(out + QStringLiteral("/f-24")).entryList(QDir::Files, QDir::Name);
  // The numbers go from 1 straight to 4. Pages may refer to pieces by these names, so the exact
  // list pins the numbering as well as the count.
  EXPECT_EQ(files, (QStringList{"0.gif", "1.gif", "4.gif", "5.gif", "6.gif", "7.gif", "f-24.htm"}));
}

// The remedy for a rectangle of too many colours is the window's.
TEST(SplitTool, ColourOverflowNamesTheRemedy) {
  QTemporaryDir dir;
  QImage colourful(20, 20, QImage::Format_RGB32);
  for (int y = 0; y < 20; ++y) {
    // Red follows x and green follows y, so all 400 pixels differ, well over the 256 colours a GIF
    // table holds. The largest values are 19 * 12 = 228 and 38 * 3 = 114, so no channel wraps
    // round and makes two colours equal.
    for (int x = 0; x < 20; ++x) colourful.setPixel(x, y, qRgb(x * 12, y * 12, (x + y) * 3));
  }
  // BMP keeps every colour exactly; a lossy format could merge some and change the count.
  const QString picture = dir.filePath(QStringLiteral("c.bmp"));
  ASSERT_TRUE(colourful.save(picture));
  QFile rects(dir.filePath(QStringLiteral("cut.tvr")));
  ASSERT_TRUE(rects.open(QIODevice::WriteOnly));
  // The rectangle covers the whole picture, so all 400 colours fall into one piece and cannot be
  // shared out among several tables.
  rects.write("[General]\r\nSplitNr=1\r\n[Split]\r\n1x1=0\r\n1y1=0\r\n1x2=20\r\n1y2=20\r\n");
  rects.close();
  const ToolRun r =
      runSplitTool({QStringLiteral("--layout"), QStringLiteral("rects"), QStringLiteral("--rects"),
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
  // Each message is only a fragment that stderr must contain. The bare --lossless case relies on
  // JPEG being the default piece format, so the complaint is about the BMP source and not about
  // the format of the pieces.
  const std::vector<Case> cases = {
      {{QStringLiteral("--format"), QStringLiteral("tiff"), picture()}, "--format: 'tiff'"},
      {{QStringLiteral("--format"), QStringLiteral("bmp"), QStringLiteral("--lossless"), picture()},
       "--lossless: bmp pieces have no lossless coding"},
      {{QStringLiteral("--lossless"), picture()}, "f-24.bmp is not a JPEG file"},
      {{QStringLiteral("--format"), QStringLiteral("webp"), QStringLiteral("--lossless=auto"),
        picture()},
       "--lossless=auto is for JPEG pieces"},
      {{QStringLiteral("--piece"), QStringLiteral("7x"), picture()}, "--piece"},
      {{QStringLiteral("--bogus"), picture()}, "unknown option --bogus"},
      {{}, "no picture given"},
      {{QStringLiteral("--out"), dir.path(), dir.filePath(QStringLiteral("missing.bmp"))},
       "missing.bmp"},
      {{QStringLiteral("--layout"), QStringLiteral("lines"), picture()}, "--lines"},
  };
  for (const Case& c : cases) {
    const ToolRun r = runSplitTool(c.args);
    EXPECT_NE(r.code, 0) << c.message;
    EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << r.err.toStdString();
  }
  // Of these cases only the one with missing.bmp names dir as its output folder. It must fail
  // before it makes a folder for the picture.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// The progress line goes to a terminal only, and --quiet turns it off. The
// terminal is a pseudo-terminal that Python's pty module puts in between.
TEST(SplitTool, ProgressLineOnlyOnATerminal) {
  const QString python = QStringLiteral("/usr/bin/python3");
  if (!QFile::exists(python)) GTEST_SKIP() << "python3 is not installed";
  // pty.spawn returns a wait status, not an exit code. An exit code of 1 arrives as 256, which
  // sys.exit would cut down to 0, so without the conversion a failed run would look like a good
  // one.
  const QString onTerminal = QStringLiteral(
      "import os, pty, sys\n"
      "sys.exit(os.waitstatus_to_exitcode(pty.spawn(sys.argv[1:])))\n");
  const struct {
    bool terminal;
    bool quiet;
  } cases[] = {{true, false}, {true, true}, {false, false}};
  for (const auto& c : cases) {
    QTemporaryDir dir;
    // Pieces of 1 x 1 pixel cut the 13 x 9 picture into 117, the total in the expected progress
    // line.
    QStringList args = {QStringLiteral("--piece"), QStringLiteral("1x1"), QStringLiteral("--out"),
                        dir.path(), picture()};
    if (c.quiet) args.prepend(QStringLiteral("--quiet"));
    QProcess p;
    if (c.terminal) {
      // With -c, sys.argv[0] is "-c" itself, so sys.argv[1:] in the script is the tool's path
      // followed by its arguments.
      p.start(
          python,
          QStringList{QStringLiteral("-c"), onTerminal, QStringLiteral(KT_TILVARA_SPLIT)} + args);
    } else {
      p.start(QStringLiteral(KT_TILVARA_SPLIT), args);
    }
    // Closing standard input gives the child an end of file, so nothing can wait for typed input.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    // On the pseudo-terminal the tool's two streams arrive as one, through Python's stdout.
    // Joining both channels lets the same check serve the run without a terminal.
    const QByteArray shown = p.readAllStandardOutput() + p.readAllStandardError();
    // The terminal turns a newline into \r\n, hence the ending of the expected text.
    EXPECT_EQ(shown.contains("\rSaving pieces: 117 of 117\r\n"), c.terminal && !c.quiet)
        << "terminal " << c.terminal << ", quiet " << c.quiet << ": " << shown.toStdString();
    // The full line could be absent while an earlier count was still shown. This check makes sure
    // the silent runs print no part of it.
    EXPECT_EQ(shown.contains("Saving pieces"), c.terminal && !c.quiet);
  }
}

TEST(SplitTool, HelpNamesEveryOption) {
  const ToolRun r = runSplitTool({QStringLiteral("--help")});
  EXPECT_EQ(r.code, 0);
  // Only the options in this list are looked for, so a new option has to be added here to be
  // covered.
  for (const char* option : {"--layout", "--piece", "--lines", "--rects", "--format", "--quality",
                             "--out", "--threads", "--quiet"}) {
    EXPECT_TRUE(r.out.contains(QString::fromLatin1(option))) << option;
  }
}

// A picture read only in part is split as far as it could be read, with
// the warning on stderr and exit status 2; --strict refuses it before
// anything is written. A picture beyond --max-pixels, or one whose file
// cannot hold it, is refused before anything is written.
TEST(SplitTool, DamagedAndOversizedPictures) {
  QTemporaryDir dir;
  QFile sample(QStringLiteral(KT_TEST_DATA_DIR "/../../app/sample/sample.jpg"));
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  const QString cut = dir.filePath(QStringLiteral("cut.jpg"));
  QFile out(cut);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(sample.read(3000));
  out.close();
  QFile f24(picture());
  ASSERT_TRUE(f24.open(QIODevice::ReadOnly));
  const QString cutBmp = dir.filePath(QStringLiteral("cut.bmp"));
  QFile outBmp(cutBmp);
  ASSERT_TRUE(outBmp.open(QIODevice::WriteOnly));
  // A row is 13 * 3 = 39 bytes, padded to 40. Dropping 44 bytes takes the last row and 4 bytes of
  // the one before it, which leaves 7 whole rows of 9.
  outBmp.write(f24.readAll().chopped(44));
  outBmp.close();
  const QString bomb = QStringLiteral(KT_TEST_DATA_DIR "/hostile/bomb.jpg");
  const QString n = QDir::toNativeSeparators(cut);
  const QString nBmp = QDir::toNativeSeparators(cutBmp);

  struct Case {
    QStringList args;
    int code;
    QString err;
    const char* folder;  // the output folder written, or nullptr
  };
  const QString jpegWarning =
      QStringLiteral(
          "Only part of the picture \"%1\" could be read: Premature end of JPEG file. The rest "
          "of it is grey.")
          .arg(n);
  const QString bmpWarning =
      QStringLiteral(
          "Only part of the picture \"%1\" could be read: the file ends after 7 of its 9 rows. The "
          "rest of it is black.")
          .arg(nBmp);
  // The limits sit right at the edge: 13 * 9 = 117 pixels pass at 117 and are refused at 116,
  // though both round to 0.00012 megapixels. At 4 bytes a pixel that is 468 against 464 bytes. For
  // the bomb the limit equals 32768 * 32768 exactly, so the pixel limit lets it through and the
  // size of its file is what refuses it.
  const std::vector<Case> cases = {
      {{QStringLiteral("--piece"), QStringLiteral("64x48"), cut},
       2,
       QStringLiteral("tilvara-split: warning: ") + jpegWarning,
       "cut"},
      {{cutBmp}, 2, QStringLiteral("tilvara-split: warning: ") + bmpWarning, "cut"},
      {{QStringLiteral("--strict"), QStringLiteral("--piece"), QStringLiteral("64x48"), cut},
       1,
       QStringLiteral("tilvara-split: ") + jpegWarning +
           QStringLiteral(" (--strict: nothing was written)"),
       nullptr},
      {{QStringLiteral("--strict"), cutBmp},
       1,
       QStringLiteral("tilvara-split: ") + bmpWarning +
           QStringLiteral(" (--strict: nothing was written)"),
       nullptr},
      {{QStringLiteral("--max-pixels"), QStringLiteral("116"), picture()},
       1,
       QStringLiteral("tilvara-split: The picture \"%1\" is 13 x 9 pixels (0.00012 megapixels, 468 "
                      "bytes in memory), more than the 0.00012 megapixels (464 bytes) allowed. "
                      "(--max-pixels N takes a larger picture)")
           .arg(QDir::toNativeSeparators(picture())),
       nullptr},
      {{QStringLiteral("--max-pixels"), QStringLiteral("117"), picture()}, 0, QString(), "f-24"},
      {{QStringLiteral("--max-pixels"), QStringLiteral("1073741824"), bomb},
       1,
       QStringLiteral("tilvara-split: The picture \"%1\" claims 32768 x 32768 pixels (1073.7 "
                      "megapixels, 4.0 GiB in memory), more than its file of 623 bytes can hold.")
           .arg(QDir::toNativeSeparators(bomb)),
       nullptr},
      {{QStringLiteral("--max-pixels"), QStringLiteral("0"), picture()},
       1,
       QStringLiteral("tilvara-split: --max-pixels: '0' is not a whole number of at least 1"),
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    QTemporaryDir outDir;
    // Both cut pictures give a folder named "cut", so each case needs a fresh output folder;
    // otherwise an earlier case could satisfy or spoil a later one.
    const ToolRun r = runSplitTool(QStringList{QStringLiteral("--out"), outDir.path()} + c.args);
    EXPECT_EQ(r.code, c.code);
    // The whole of stderr is compared, so the case that succeeds must also print nothing there.
    EXPECT_EQ(r.err.trimmed(), c.err);
    const QStringList made = QDir(outDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (c.folder == nullptr) {
      EXPECT_TRUE(made.isEmpty()) << made.join(QLatin1Char(' ')).toStdString();
    } else {
      EXPECT_EQ(made, QStringList{QString::fromLatin1(c.folder)});
      // The folder alone is not enough: a damaged picture must still yield files in it.
      EXPECT_FALSE(QDir(outDir.filePath(QLatin1String(c.folder))).isEmpty());
    }
  }
}

}  // namespace

// Lossless JPEG pieces from a JPEG picture: a layout off its 16-pixel grid
// is refused with nothing written, or with --lossless=auto compressed again
// with a warning (exit status 2); on the grid the piece is the picture's
// own data, as jpegtran crops it.
TEST(SplitTool, LosslessJpegPiecesOrTheirRefusal) {
  QTemporaryDir dir;
  const QString jpeg = QStringLiteral(KT_TEST_DATA_DIR "/pictures/f.jpg");
  QFile lines(dir.filePath(QStringLiteral("cut.tvl")));
  ASSERT_TRUE(lines.open(QIODevice::WriteOnly));
  // This cuts at x = 5, which is not a multiple of 16. The picture is narrower than 16 pixels, so
  // any cut inside its width would be off the grid.
  lines.write("y5\r\n");
  lines.close();
  const QStringList offGrid{QStringLiteral("--layout"), QStringLiteral("lines"),
                            QStringLiteral("--lines"),  lines.fileName(),
                            QStringLiteral("--out"),    dir.path()};

  ToolRun r = runSplitTool(offGrid + QStringList{QStringLiteral("--lossless"), jpeg});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("the cut at x = 5 is off it"))) << r.err.toStdString();
  // This must come before the next run, which makes the folder f in the same place.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("f"))));

  // The quality is given: without it the picture's own is taken, as the
  // fallback tests of jpeg_quality_test.cpp check.
  r = runSplitTool(offGrid + QStringList{QStringLiteral("--lossless=auto"),
                                         QStringLiteral("--quality"), QStringLiteral("50"), jpeg});
  EXPECT_EQ(r.code, 2) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("warning: Lossless JPEG pieces need every cut")));
  EXPECT_TRUE(r.err.contains(QStringLiteral("compressed again at quality 50")));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("f/f_1_2.jpg"))));

  // Without a layout the whole picture is one piece starting at 0,0, which is on the grid. It
  // replaces the f_1_1.jpg of the run before, so the exit code has to be asserted before the file
  // is read.
  r = runSplitTool({QStringLiteral("--lossless"), QStringLiteral("--out"), dir.path(), jpeg});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  QFile piece(dir.filePath(QStringLiteral("f/f_1_1.jpg")));
  ASSERT_TRUE(piece.open(QIODevice::ReadOnly));
  QProcess jpegtran;
  // The crop is the full 13 x 9 picture, and -copy none leaves out comments and other extra
  // markers, so the piece must carry none either to match byte for byte.
  jpegtran.start(QStringLiteral("/usr/bin/jpegtran"),
                 {QStringLiteral("-copy"), QStringLiteral("none"), QStringLiteral("-crop"),
                  QStringLiteral("13x9+0+0"), jpeg});
  // The wait also fails when jpegtran cannot be started. The test is then skipped, but the checks
  // above have already run.
  if (!jpegtran.waitForFinished(60000)) GTEST_SKIP() << "jpegtran is needed";
  EXPECT_TRUE(piece.readAll() == jpegtran.readAllStandardOutput());
}

// A JPEG file cut short: lossless pieces give the warning and exit status
// of compressed ones (2), and --strict refuses both the same way (1, with
// nothing written).
TEST(SplitTool, LosslessPiecesOfADamagedJpegAsCompressedOnes) {
  QTemporaryDir dir;
  QFile whole(QStringLiteral(KT_TEST_DATA_DIR "/pictures/f.jpg"));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QString cut = dir.filePath(QStringLiteral("cut.jpg"));
  QFile file(cut);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(whole.readAll().left(680));
  file.close();
  const QString warning = QStringLiteral(
                              "tilvara-split: warning: Only part of the picture \"%1\" could be "
                              "read: Premature end of JPEG file. The rest of it is grey.\n")
                              .arg(cut);
  const QString refusal = QStringLiteral(
                              "tilvara-split: Only part of the picture \"%1\" could be read: "
                              "Premature end of JPEG file. The rest of it is grey. (--strict: "
                              "nothing was written)\n")
                              .arg(cut);
  struct Case {
    QStringList options;
    int code;
    QString err;
  };
  const Case cases[] = {
      {{}, 2, warning},
      {{QStringLiteral("--lossless")}, 2, warning},
      {{QStringLiteral("--strict")}, 1, refusal},
      {{QStringLiteral("--strict"), QStringLiteral("--lossless")}, 1, refusal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.join(u' ').toStdString());
    QTemporaryDir out;
    const ToolRun r =
        runSplitTool(c.options + QStringList{QStringLiteral("--out"), out.path(), cut});
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.err.toStdString(), c.err.toStdString());
    // Nothing written and exit code 1 must go together: the two --strict cases leave the folder
    // empty, and the two that end with 2 must have put something in it.
    EXPECT_EQ(QDir(out.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot), c.code == 1);
  }
}
