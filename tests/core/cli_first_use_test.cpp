// tilvara-split for a first-time user: a piece size that does not divide
// the picture is answered with the sizes that do and the options that take
// any size; --out makes its folder; --version.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "cli/size_hint.h"
#include "cli/split_options.h"
#include "split_tool_run.h"

namespace {

using kt::cli::parseSplitOptions;
using kt::cli::pieceSizeHint;
using kt::test::runSplitTool;
using kt::test::ToolRun;

QString hintFor(const QStringList& args, QSize picture) {
  return pieceSizeHint(parseSplitOptions(args + QStringList{"p.jpg"}), picture);
}

// The nearest divisors below and above on each side that does not divide,
// one where only one is near, and no hint where the size divides or any
// size is taken.
TEST(PieceSizeHint, NearestSizesAndTheOptions) {
  struct Case {
    QStringList args;
    QSize picture;
    const char* hint;
  };
  const Case cases[] = {
      {{"--piece", "160x712"},
       {4272, 2848},
       "the nearest widths that divide 4272 are 89 and 178; --piece 160x712 --remainder keeps "
       "that size with smaller pieces in the last column and row; --grid 27x4 cuts 27 by 4 pieces "
       "of about that size"},
      {{"--piece", "100x100"},
       {1023, 767},
       "the nearest widths that divide 1023 are 93 and 341, the nearest heights that divide 767 "
       "are 59 and 767; --piece 100x100 --remainder keeps that size with smaller pieces in the "
       "last column and row; --grid 10x8 cuts 10 by 8 pieces of about that size"},
      // Larger than the picture: only the picture's own side is near above.
      {{"--piece", "5000x16"},
       {4272, 2848},
       "the nearest width that divides 4272 is 4272; --piece 5000x16 --remainder keeps that "
       "size with smaller pieces in the last column and row; --grid 1x178 cuts 1 by 178 "
       "pieces of about that size"},
      // Only 1 divides a side of one pixel.
      {{"--piece", "2x2"},
       {7, 1},
       "the nearest widths that divide 7 are 1 and 7, the nearest height that divides 1 is 1; "
       "--piece 2x2 --remainder keeps that size with smaller pieces in the last column and row; "
       "--grid 4x1 cuts 4 by 1 pieces of about that size"},
      {{"--piece", "89x89"}, {4272, 2848}, ""},
      {{"--piece", "160x120", "--remainder"}, {4272, 2848}, ""},
      {{"--grid", "3x2"}, {4272, 2848}, ""},
      {{}, {4272, 2848}, ""},
  };
  for (const Case& c : cases) {
    const QString hint = hintFor(c.args, c.picture);
    EXPECT_EQ(hint.toStdString(), c.hint) << c.args.join(' ').toStdString();
  }
}

// The hint follows the split's own message, on a line of its own.
TEST(SplitToolFirstUse, PieceSizeThatDoesNotDivide) {
  QTemporaryDir dir;
  const QString photo = dir.filePath("photo.bmp");
  QImage picture(1023, 767, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(photo));
  const ToolRun r = runSplitTool({"--piece", "160x767", "--out", dir.path(), photo});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.toStdString(),
            "tilvara-split: The piece width 160 does not divide the picture width 1023\n"
            "tilvara-split: hint: the nearest widths that divide 1023 are 93 and 341; --piece "
            "160x767 --remainder keeps that size with smaller pieces in the last column and row; "
            "--grid 6x1 cuts 6 by 1 pieces of about that size\n");
  EXPECT_FALSE(QFile::exists(dir.filePath("photo")));
  // Every other failure is as it was, without a hint.
  const ToolRun missing = runSplitTool({"--piece", "160x767", dir.filePath("none.bmp")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_FALSE(missing.err.contains("hint:")) << missing.err.toStdString();
}

// A missing --out folder is made with the folders above it, for one picture
// and for several; a file of that name is refused as before, and so is a
// folder under a file.
TEST(SplitToolFirstUse, OutMakesTheFolder) {
  QTemporaryDir dir;
  const QString picture = QStringLiteral(KT_TEST_DATA_DIR "/pictures/f-24.bmp");
  const QString deep = dir.filePath("a/b/c");
  ToolRun r = runSplitTool({"--out", deep, picture});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.trimmed(), QDir::toNativeSeparators(deep + "/f-24"));
  EXPECT_TRUE(QFile::exists(deep + "/f-24/f-24.htm"));

  QFile copy(picture);
  ASSERT_TRUE(copy.copy(dir.filePath("g.bmp")));
  r = runSplitTool({"--out", dir.filePath("several/out"), picture, dir.filePath("g.bmp")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(QFile::exists(dir.filePath("several/out/f-24/f-24_1_1.jpg")));
  EXPECT_TRUE(QFile::exists(dir.filePath("several/out/g/g_1_1.jpg")));

  const QString file = dir.filePath("file");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  r = runSplitTool({"--out", file, picture});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.toStdString(), "tilvara-split: The start folder " +
                                     QDir::toNativeSeparators(file).toStdString() +
                                     " does not exist\n");
  r = runSplitTool({"--out", file + "/under", picture});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.toStdString(), "tilvara-split: Cannot create the folder " +
                                     QDir::toNativeSeparators(file + "/under").toStdString() +
                                     "\n");
  EXPECT_TRUE(QFileInfo(file).isFile());
}

// --version prints the name and the project's version, whatever else is
// given, and exits 0.
TEST(SplitToolFirstUse, Version) {
  for (const QStringList& args :
       {QStringList{"--version"}, QStringList{"--version", "--remainder"}}) {
    const ToolRun r = runSplitTool(args);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.toStdString(), "tilvara-split " KT_PROJECT_VERSION "\n");
    EXPECT_TRUE(r.err.isEmpty());
  }
}

}  // namespace
