// Every file a split writes, for every layout and format, on one thread and
// on all cores, byte for byte against the files kept in tests/data/golden.
// With KT_UPDATE_GOLDEN set, the one-thread splits write those files anew
// instead (see tests/data/golden/README.md).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <ostream>
#include <string>
#include <vector>

#include "gif/gif_settings.h"
#include "pages/page_text.h"
#include "rect_fixture.h"
#include "split/split_command.h"
#include "split_test_support.h"

using kt::pages::pageFileBytes;

using namespace kt::split;
using namespace kt::split::testing;
using kt::gif::TReductionMethod;
using kt::workspace::TMRect;

namespace {

enum class Layout { Equal, Lines, Rects };

// 90 by 70 pixels: red and green ramps with a fine pattern in blue, so that
// every pixel differs from its neighbours and a shifted or mirrored piece
// shows. Many colours, so that the GIF reductions have work to do.
QImage gradientPicture() {
  QImage image(90, 70, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, qRgb(x * 255 / 89, y * 255 / 69, (x * y / 3 + (x % 5) * 40) & 255));
    }
  }
  return image;
}

// 90 by 70 pixels of at most 150 colours in an irregular pattern: GIF
// rectangle pieces keep their colours exactly and may hold 256 at most.
QImage palettePicture() {
  QImage image(90, 70, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int i = (x / 3 * 5 + y / 2 * 3 + x * y % 7) % 150;
      image.setPixel(x, y, qRgb((i * 37) & 255, (i * 91) & 255, (i * 53 + 17) & 255));
    }
  }
  return image;
}

using kt::test::rect;

SplitLayout splitLayout(Layout layout) {
  switch (layout) {
    case Layout::Equal:
      // 5 by 5 pieces of 18 by 14: neither a whole number of JPEG blocks nor
      // of BMP row words.
      return EqualLayout{18, 14};
    case Layout::Lines:
      // An "x" entry is a horizontal line, a "y" entry a vertical one.
      // Column 17 and row 69 are one pixel wide, so there is a 1 by 1
      // piece; y95 lies beyond the picture and goes onto its edge.
      return LinesLayout{{"y53", "x23", "y17", "x69", "y18", "x61", "y95"}};
    case Layout::Rects:
      // The first two touch, the third stands apart, the last reaches the
      // picture's right and bottom edges; their edges cut one another's
      // bands, so cells merge. Texts with a non-ASCII letter and an
      // ampersand, an empty ALT (the address stands in) and an empty address.
      return RectsLayout{{
          rect(5, 4, 40, 30, "next.htm", "Next page", "over.gif"),
          rect(40, 10, 70, 30, QString::fromUtf8("caf\u00e9.htm?a=1&b=2"), "", ""),
          rect(12, 42, 50, 63, "more.htm", QString::fromUtf8("Caf\u00e9 & more"),
               "img/more-over.gif"),
          rect(61, 45, 90, 70, "", "Corner", "corner.gif"),
      }};
  }
  return {};
}

// The run-wide GIF reduction default these splits keep, as a front does.
TReductionMethod gifDefault = TReductionMethod::FixedColorCube;

// The one place that builds a split's request.
SplitRequest goldenRequest(Layout layout, Format format, const QString& startDir, int threads) {
  SplitRequest r;
  r.picture = layout == Layout::Rects ? palettePicture() : gradientPicture();
  r.startDir = startDir;
  r.pictureName = QStringLiteral("pic");
  r.format = format;
  r.quality = 75;
  r.layout = splitLayout(layout);
  r.threads = threads;
  r.gifReduction = &gifDefault;
  return r;
}

// The one place that sets the run-wide GIF reduction a split starts from.
// Equal pieces and rectangles switch it to OptimizedWithSystemColors for
// good; custom lines take it as it is.
void startGifDefault(TReductionMethod method) { gifDefault = method; }

struct GoldenCase {
  const char* folder;  // under tests/data/golden
  Layout layout;
  Format format;
  // The GIF reductions the split starts from, each giving the same files.
  std::vector<TReductionMethod> gifStarts = {TReductionMethod::FixedColorCube};
};

constexpr TReductionMethod kFixed = TReductionMethod::FixedColorCube;
constexpr TReductionMethod kOptimized = TReductionMethod::OptimizedWithSystemColors;

const GoldenCase kCases[] = {
    {"equal-jpeg", Layout::Equal, Format::Jpeg},
    {"equal-bmp", Layout::Equal, Format::Bmp},
    {"equal-gif", Layout::Equal, Format::Gif, {kFixed, kOptimized}},
    {"lines-jpeg", Layout::Lines, Format::Jpeg},
    {"lines-bmp", Layout::Lines, Format::Bmp},
    {"lines-gif-fixed", Layout::Lines, Format::Gif, {kFixed}},
    {"lines-gif-optimized", Layout::Lines, Format::Gif, {kOptimized}},
    {"rects-jpeg", Layout::Rects, Format::Jpeg},
    {"rects-bmp", Layout::Rects, Format::Bmp},
    {"rects-gif", Layout::Rects, Format::Gif, {kFixed, kOptimized}},
};

QString goldenFolder(const GoldenCase& c) {
  return QStringLiteral(KT_TEST_DATA_DIR "/golden/") + QString::fromLatin1(c.folder);
}

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// File names as one line, for readable failures.
std::string listed(const QStringList& names) { return names.join(' ').toStdString(); }

// Where two files first differ, for a message that does not dump them.
std::string difference(const QByteArray& actual, const QByteArray& golden) {
  qsizetype at = 0;
  while (at < actual.size() && at < golden.size() && actual[at] == golden[at]) ++at;
  return "first difference at byte " + std::to_string(at) + ", sizes " +
         std::to_string(actual.size()) + " written and " + std::to_string(golden.size()) +
         " golden";
}

// Replaces the golden folder by the files of the output folder.
void writeGolden(const QString& output, const QString& golden) {
  ASSERT_TRUE(QDir(golden).removeRecursively()) << golden.toStdString();
  ASSERT_TRUE(QDir().mkpath(golden)) << golden.toStdString();
  for (const QString& name : entriesOf(output)) {
    ASSERT_TRUE(writeFile(golden + "/" + name, readFile(output + "/" + name)))
        << name.toStdString();
  }
}

void expectSameFiles(const QString& output, const QString& golden) {
  ASSERT_TRUE(QFileInfo(golden).isDir())
      << "No golden files in " << golden.toStdString()
      << "; write them with KT_UPDATE_GOLDEN=1 (see tests/data/golden/README.md)";
  const QStringList names = entriesOf(output);
  EXPECT_EQ(listed(names), listed(entriesOf(golden))) << "file names written and golden";
  for (const QString& name : names) {
    const QByteArray actual = readFile(output + "/" + name);
    const QByteArray expected = readFile(golden + "/" + name);
    if (actual != expected) {
      ADD_FAILURE() << name.toStdString() << ": " << difference(actual, expected);
    }
  }
}

struct GoldenParam {
  GoldenCase c;
  int threads;
};

void PrintTo(const GoldenParam& param, std::ostream* os) {
  *os << param.c.folder << ", threads " << param.threads;
}

class GoldenOutput : public ::testing::TestWithParam<GoldenParam> {
 protected:
  // The tests after these start from the program's start value.
  void TearDown() override { startGifDefault(kFixed); }
};

TEST_P(GoldenOutput, SameFilesAsGolden) {
  const GoldenCase& c = GetParam().c;
  const int threads = GetParam().threads;
  const bool update = qEnvironmentVariableIsSet("KT_UPDATE_GOLDEN");
  if (update && threads != 1) GTEST_SKIP() << "golden files are written by the one-thread splits";
  const QString golden = goldenFolder(c);
  bool written = false;
  for (TReductionMethod start : c.gifStarts) {
    SCOPED_TRACE(start == kFixed ? "GIF reduction at start FixedColorCube"
                                 : "GIF reduction at start OptimizedWithSystemColors");
    QTemporaryDir startDir;
    ASSERT_TRUE(startDir.isValid());
    startGifDefault(start);
    const SplitResult result =
        runSplit(goldenRequest(c.layout, c.format, startDir.path(), threads));
    const QString output = startDir.filePath("pic");

    // The result names exactly the files in the folder; its page lines are
    // the page file.
    QStringList reported;
    for (const QString& path : result.files) reported.append(QFileInfo(path).fileName());
    reported.sort();
    EXPECT_EQ(listed(reported), listed(entriesOf(output)));
    if (!result.pagePath.isEmpty()) {
      EXPECT_EQ(readFile(result.pagePath), pageFileBytes(result.pageLines));
    }

    if (update && !written) {
      writeGolden(output, golden);
      written = true;
    }
    expectSameFiles(output, golden);
  }
}

std::vector<GoldenParam> goldenParams() {
  std::vector<GoldenParam> params;
  for (const GoldenCase& c : kCases) {
    for (int threads : {1, 0}) params.push_back({c, threads});
  }
  return params;
}

// "lines_gif_fixed_one_thread" and the like.
std::string goldenTestName(const ::testing::TestParamInfo<GoldenParam>& param) {
  std::string name = param.param.c.folder;
  for (char& ch : name) {
    if (ch == '-') ch = '_';
  }
  return name + (param.param.threads == 1 ? "_one_thread" : "_all_cores");
}

INSTANTIATE_TEST_SUITE_P(Splits, GoldenOutput, ::testing::ValuesIn(goldenParams()), goldenTestName);

}  // namespace
