// tilvara-split's options as the table reads them: what each argument
// list gives, the first fault of a list and its exact message, and the help
// written from the same table.
#include "cli/split_options.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <vector>

#include "cli/option_table.h"
#include "platform/error.h"

namespace kt::cli {
namespace {

// The message the arguments are refused with; empty when they are taken.
std::string refusal(const QStringList& args) {
  try {
    parseSplitOptions(args);
  } catch (const kt::Error& e) {
    return e.what();
  }
  return {};
}

TEST(SplitOptions, FirstFaultOfTheListIsReportedWordForWord) {
  const struct {
    QStringList args;
    const char* message;
  } cases[] = {
      {{}, "no picture given (see --help)"},
      {{"--bogus", "p.bmp"}, "unknown option --bogus (see --help)"},
      // Only --lossless=auto is written with its value; "--" ends nothing.
      {{"--out=dir", "p.bmp"}, "unknown option --out=dir (see --help)"},
      {{"--quiet=1", "p.bmp"}, "unknown option --quiet=1 (see --help)"},
      {{"--lossless=yes", "p.bmp"}, "unknown option --lossless=yes (see --help)"},
      {{"--", "p.bmp"}, "unknown option -- (see --help)"},
      {{"--h", "p.bmp"}, "unknown option --h (see --help)"},
      {{"p.bmp", "--out"}, "--out needs a value"},
      // The first fault in the list wins, whatever kind it is.
      {{"--quality", "x", "--bogus", "p.bmp"}, "--quality: 'x' is not a whole number"},
      {{"--bogus", "--quality", "x", "p.bmp"}, "unknown option --bogus (see --help)"},
      {{"--piece", "x", "--out"}, "--piece: '' is not a whole number"},
      {{"--jobs", "0", "--threads", "99", "p.bmp"}, "--jobs: '0' is not a number from 1 to 64"},
      {{"--threads", "99", "--jobs", "0", "p.bmp"}, "--threads: '99' is not a number from 0 to 64"},
      {{"--quality", "5", "--quality", "y", "p.bmp"}, "--quality: 'y' is not a whole number"},
      {{"--help", "--bogus"}, "unknown option --bogus (see --help)"},
      {{"--layout", "x", "p.bmp"}, "--layout: 'x' is none of equal, lines, rects"},
      {{"--format", "tiff", "p.bmp"},
       "--format: 'tiff' is none of jpeg, bmp, gif, png, webp, avif"},
      {{"--page", "x", "p.bmp"}, "--page: 'x' is none of classic, responsive, email, map, zoom"},
      {{"--completion", "fish"}, "--completion: 'fish' is none of bash, zsh"},
      {{"--gif-compression", "zip", "p.bmp"}, "--gif-compression: 'zip' is none of runs, lzw"},
      {{"--gif-palette", "vga", "p.bmp"},
       "--gif-palette: 'vga' is none of standard, adaptive, web"},
      {{"--png-deflate", "zopfli", "p.bmp"}, "--png-deflate: 'zopfli' is none of zlib, fast"},
      {{"--base-url", "ftp://x", "p.bmp"},
       "--base-url: The base address 'ftp://x' is not an absolute http or https address, such as "
       "https://example.com/pictures/"},
      {{"--piece", "1x2x3", "p.bmp"}, "--piece: '1x2x3' is not WIDTHxHEIGHT"},
      {{"--piece", "0x3", "p.bmp"}, "--piece: '0x3' needs a width and a height of at least 1"},
      {{"--grid", "-1x2", "p.bmp"}, "--grid: '-1x2' needs at least 1 column and 1 row"},
      {{"--threads", "-1", "p.bmp"}, "--threads: '-1' is not a number from 0 to 64"},
      {{"--max-memory", "0", "p.bmp"}, "--max-memory: '0' is not a whole number of MiB from 1"},
      {{"--jobs", "65", "p.bmp"}, "--jobs: '65' is not a number from 1 to 64"},
      {{"--max-pixels", "x", "p.bmp"}, "--max-pixels: 'x' is not a whole number of at least 1"},
      {{"--max-pixels", "0", "p.bmp"}, "--max-pixels: '0' is not a whole number of at least 1"},
      // The rules between options, once every option is taken.
      {{"--format", "bmp", "--lossless=auto", "p.bmp"},
       "--lossless=auto is for JPEG pieces; use --lossless"},
      {{"--lossless", "--format", "gif", "p.bmp"},
       "--lossless: gif pieces have no lossless coding"},
      {{"--base-url", "http://x/", "p.bmp"},
       "--base-url is for the e-mail page only; add --page email"},
      {{"--grid", "2x2", "--piece", "1x1", "p.bmp"}, "--grid and --piece cannot be used together"},
      {{"--remainder", "p.bmp"}, "--remainder needs --piece WxH"},
      {{"--grid", "2x2", "--layout", "rects", "--rects", "a.tvr", "p.bmp"},
       "--grid is for equal pieces; it cannot be used with --layout rects"},
      {{"--layout", "lines", "p.bmp"}, "--layout lines needs --lines FILE.tvl"},
      {{"--layout", "rects", "p.bmp"}, "--layout rects needs --rects FILE.tvr"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal(c.args), c.message) << c.args.join(' ').toStdString();
  }
}

TEST(SplitOptions, ArgumentsAreTakenInOrder) {
  {
    // A value is the next argument whatever it looks like; an argument
    // that is not an option is a picture, even one that starts with a dash.
    const SplitOptions o =
        parseSplitOptions({"--out", "--lossless=auto", "-x.jpg", "--lines", "--quiet", "-", ""});
    EXPECT_EQ(o.outDir.toStdString(), "--lossless=auto");
    EXPECT_EQ(o.linesFile.toStdString(), "--quiet");
    EXPECT_FALSE(o.lossless || o.quiet);
    EXPECT_EQ(o.picture, "-x.jpg");
    EXPECT_EQ(o.pictures, (QStringList{"-x.jpg", "-", ""}));
  }
  {
    // The last of a repeated option holds; --quality is brought into range.
    const SplitOptions o = parseSplitOptions({"--quality", "5", "a.jpg", "--quality", "120",
                                              "--format", "gif", "--format", "jpeg", "b.png"});
    EXPECT_EQ(o.quality, 100);
    EXPECT_EQ(o.format, kt::pieces::Format::Jpeg);
    EXPECT_EQ(o.pictures, (QStringList{"a.jpg", "b.png"}));
  }
  {
    const SplitOptions o = parseSplitOptions({"--lossless=auto", "--grid", "3x2", "--jobs", "4",
                                              "--no-orientation", "--keep-colors", "p.jpg"});
    EXPECT_TRUE(o.lossless && o.losslessAuto);
    EXPECT_EQ(std::pair(o.gridColumns, o.gridRows), std::pair(3, 2));
    EXPECT_EQ(o.jobs, 4);
    EXPECT_FALSE(o.orient || o.convertColors);
  }
  // Help is asked for before the rules between options are applied.
  for (const QStringList& args :
       {QStringList{"-h"}, QStringList{"--help", "--lossless", "--format", "bmp", "--remainder"}}) {
    EXPECT_TRUE(parseSplitOptions(args).help) << args.join(' ').toStdString();
  }
  // So is a completion script, which needs no picture.
  EXPECT_EQ(parseSplitOptions({"--completion", "zsh", "--lossless"}).completion, Shell::Zsh);
}

// The help and the parser are one table: every row is shown where the
// help lists options, and the parser knows every option the help shows.
TEST(SplitOptions, HelpShowsEveryOptionThatIsTaken) {
  const QString help = usageText();
  const QStringList lines = help.split(u'\n');
  QStringList shown;
  const QRegularExpression option(QStringLiteral("^  (--[a-z=-]+)"));
  for (const QString& line : lines) {
    if (const QRegularExpressionMatch m = option.match(line); m.hasMatch()) shown << m.captured(1);
  }
  QStringList rows;
  for (const OptionRow& row : optionTable()) {
    rows << QStringLiteral("--") + QLatin1String(row.name);
    const std::string message = refusal({rows.back()});
    if (row.valueName != nullptr) {
      EXPECT_EQ(message, rows.back().toStdString() + " needs a value");
      EXPECT_TRUE(help.contains(rows.back() + u' ' + QLatin1String(row.valueName)));
    } else {
      EXPECT_EQ(message.find("unknown option"), std::string::npos) << message;
    }
  }
  EXPECT_EQ(shown.join(u' ').toStdString(), rows.join(u' ').toStdString());
}

}  // namespace
}  // namespace kt::cli
