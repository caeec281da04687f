#include "cli/split_options.h"

#include <QDir>
#include <algorithm>
#include <tuple>
#include <utility>

#include "platform/error.h"
#include "split/piece_pipeline.h"

namespace kt::cli {

namespace {

[[noreturn]] void fail(const QString& message) { throw kt::Error(message.toStdString()); }

int parseInt(const QString& option, const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok) fail(QStringLiteral("%1: '%2' is not a whole number").arg(option, text));
  return value;
}

// The words --format takes, "jpeg|bmp|gif" or "jpeg, bmp, gif".
// Two positive whole numbers written AxB, as --piece and --grid take them;
// `shape` names them ("WIDTHxHEIGHT") and `atLeast` says what each needs.
std::pair<int, int> parsePair(const QString& option, const QString& text, const char* shape,
                              const char* atLeast) {
  const QStringList parts = text.split(QLatin1Char('x'));
  if (parts.size() != 2) {
    fail(QStringLiteral("%1: '%2' is not %3").arg(option, text, QLatin1String(shape)));
  }
  const std::pair<int, int> pair{parseInt(option, parts[0]), parseInt(option, parts[1])};
  if (pair.first < 1 || pair.second < 1) {
    fail(QStringLiteral("%1: '%2' needs %3").arg(option, text, QLatin1String(atLeast)));
  }
  return pair;
}

QString formatWords(const QString& separator) {
  QStringList words;
  for (const kt::pieces::PieceFormat* f : kt::pieces::pieceFormats()) {
    words.append(
        QString::fromLatin1(f->format().id.data(), static_cast<qsizetype>(f->format().id.size())));
  }
  return words.join(separator);
}

// The help's lines are at most this wide; an option's text runs on under
// the column after the option.
constexpr qsizetype kHelpWidth = 81;
constexpr qsizetype kHelpIndent = 17;

// The text as lines of the help, each indented and broken between words.
QString helpLines(const QString& text) {
  const QString indent(kHelpIndent, QLatin1Char(' '));
  QString lines;
  QString line = indent;
  for (const QString& word : text.split(QLatin1Char(' '))) {
    if (line.size() > indent.size() && line.size() + 1 + word.size() > kHelpWidth) {
      lines += line + QLatin1Char('\n');
      line = indent;
    }
    if (line.size() > indent.size()) line += QLatin1Char(' ');
    line += word;
  }
  return lines + line + QLatin1Char('\n');
}

// Every page style with what it is, "classic: a fixed table ...; responsive: ...".
QString styleLines() {
  QStringList styles;
  for (const kt::pages::PageStyleRow& row : kt::pages::pageStyles()) {
    styles.append(row.word() + QStringLiteral(": ") + QString::fromLatin1(row.help));
  }
  return helpLines(styles.join(QStringLiteral("; ")));
}

}  // namespace

QString usageText() {
  QString text = QStringLiteral(
      "Usage: tilvara-split [--layout equal|lines|rects] [--piece WxH [--remainder]]\n"
      "                     [--grid CxR] [--lines FILE.tvl]\n"
      "                     [--rects FILE.tvr] [--format FORMATS] [--quality N]\n"
      "                     [--lossless[=auto]] [--page PAGES] [--base-url URL]\n"
      "                     [--out DIR] [--threads N] [--max-pixels N] [--strict]\n"
      "                     [--no-orientation] [--keep-colors] [--jobs N] [--no-clobber]\n"
      "                     [--quiet] PICTURE...\n"
      "\n"
      "Cuts PICTURE (a BMP, JPEG, PNG, WebP or GIF file, chosen by its extension) into\n"
      "pieces and writes them, with an HTML page unless they are BMP pieces, into the\n"
      "folder DIR/NAME, NAME being the picture's file name without its extension.\n"
      "Prints that folder. Exit status: 0 all written,\n"
      "1 failed (nothing more is written), 2 written with warnings (a damaged picture).\n"
      "\n"
      "Several pictures are split the same way, each into its own folder, and the\n"
      "folders written are printed in the order given. A picture that cannot be split\n"
      "(unreadable, one that the cut lines or rectangles do not fit, or a second\n"
      "picture of the same NAME) is reported and skipped, and the others go on; the\n"
      "exit status is then 1.\n"
      "\n"
      "  --layout L     equal (default): a grid of equal pieces; lines: the cut lines of\n"
      "                 --lines; rects: the rectangles of --rects\n"
      "  --piece WxH    piece width and height for equal pieces; both must divide the\n"
      "                 picture's size (default: the whole picture, one piece)\n"
      "  --remainder    with --piece: any size; the last column and row hold what is\n"
      "                 left (smaller pieces)\n"
      "  --grid CxR     equal pieces by count: C columns and R rows, cut at\n"
      "                 floor(i * width / C) and floor(j * height / R), so the pieces\n"
      "                 differ by at most a pixel; with lossless JPEG pieces the cuts\n"
      "                 go to the nearest line of the block grid\n"
      "  --lines FILE   a line cutting file (.tvl)\n"
      "  --rects FILE   a rectangle cutting file (.tvr)\n"
      "  --format F     FORMATS (default: jpeg)\n"
      "  --quality N    JPEG and WebP quality, 10 to 100 (default 50)\n"
      "  --lossless     WebP: lossless coding instead of the quality; JPEG (from a\n"
      "                 JPEG picture): pieces cut from the picture's own data, not\n"
      "                 compressed again; every piece's left and top edge must lie on\n"
      "                 the picture's block grid (8 or 16 pixels), else nothing is cut\n"
      "  --lossless=auto  JPEG: as --lossless where the layout allows it, else the\n"
      "                 pieces are compressed at the quality, with a warning\n"
      "  --page P       the page's style, PAGES (default: classic):\n"
      "STYLES"
      "  --base-url URL with --page email: an absolute address put before every\n"
      "                 picture (mail needs absolute addresses)\n"
      "  --out DIR      the folder in which the output folder is made (default: the\n"
      "                 current folder)\n"
      "  --threads N    threads that encode the pieces (default 0: one per core);\n"
      "                 the files are the same whatever the number\n"
      "  --max-pixels N the largest picture taken, in pixels (default: as many as\n"
      "                 half the machine's memory holds); a larger one is refused\n"
      "  --strict       refuse a picture whose data are damaged or end early, or whose\n"
      "                 colour profile cannot be used (default: split what could be\n"
      "                 read, warn, exit status 2)\n"
      "  --no-orientation  keep the picture as stored (default: turn it upright as its\n"
      "                 EXIF orientation says)\n"
      "  --keep-colors  keep the colours as stored (default: a picture with a colour\n"
      "                 profile other than sRGB is converted to sRGB)\n"
      "  --jobs N       pictures split at once (default 1); they share the threads and\n"
      "                 the default picture budget; the files are the same whatever N\n"
      "  --no-clobber   write nothing when a file of the split is there already\n"
      "                 (default: replace the files of an earlier split)\n"
      "  --quiet        no progress line (it is shown only when standard error is a\n"
      "                 terminal)\n"
      "  --help         this text\n");
  return text.replace(QStringLiteral("FORMATS"), formatWords(QStringLiteral("|")))
      .replace(QStringLiteral("PAGES"), kt::pages::pageStyleWords(QStringLiteral("|")))
      .replace(QStringLiteral("STYLES"), styleLines());
}

kt::split::SplitRequest requestFor(const SplitOptions& options) {
  kt::split::SplitRequest request;
  request.startDir =
      QDir(options.outDir.isEmpty() ? QDir::currentPath() : options.outDir).absolutePath();
  request.format = options.format;
  request.quality = options.quality;
  request.lossless = options.lossless;
  request.page = options.page;
  request.baseUrl = options.baseUrl;
  request.threads = options.threads;
  return request;
}

kt::split::PictureFileOptions pictureFileOptions(const SplitOptions& options) {
  kt::split::PictureFileOptions file;
  file.losslessAutomatic = options.losslessAuto;
  file.noClobber = options.noClobber;
  file.maxPixels = options.maxPixels;
  file.strict = options.strict;
  file.adjust.orient = options.orient;
  file.adjust.convertColors = options.convertColors;
  return file;
}

SplitOptions parseSplitOptions(const QStringList& args) {
  SplitOptions o;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    auto value = [&]() -> QString {
      if (i + 1 >= args.size()) fail(QStringLiteral("%1 needs a value").arg(a));
      return args[++i];
    };
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      o.help = true;
    } else if (a == QLatin1String("--quiet")) {
      o.quiet = true;
    } else if (a == QLatin1String("--lossless")) {
      o.lossless = true;
    } else if (a == QLatin1String("--no-orientation")) {
      o.orient = false;
    } else if (a == QLatin1String("--keep-colors")) {
      o.convertColors = false;
    } else if (a == QLatin1String("--lossless=auto")) {
      o.lossless = true;
      o.losslessAuto = true;
    } else if (a == QLatin1String("--layout")) {
      const QString v = value();
      if (v == QLatin1String("equal"))
        o.layout = LayoutChoice::Equal;
      else if (v == QLatin1String("lines"))
        o.layout = LayoutChoice::Lines;
      else if (v == QLatin1String("rects"))
        o.layout = LayoutChoice::Rects;
      else
        fail(QStringLiteral("--layout: '%1' is none of equal, lines, rects").arg(v));
    } else if (a == QLatin1String("--format")) {
      const QString v = value();
      const kt::pieces::PieceFormat* format = kt::pieces::findPieceFormat(v);
      if (format == nullptr) {
        fail(QStringLiteral("--format: '%1' is none of %2")
                 .arg(v, formatWords(QStringLiteral(", "))));
      }
      o.format = format->format();
    } else if (a == QLatin1String("--page")) {
      const QString v = value();
      const kt::pages::PageStyleRow* page = kt::pages::findPageStyle(v);
      if (page == nullptr) {
        fail(QStringLiteral("--page: '%1' is none of %2")
                 .arg(v, kt::pages::pageStyleWords(QStringLiteral(", "))));
      }
      o.page = page->style;
    } else if (a == QLatin1String("--base-url")) {
      o.baseUrl = value();
      try {
        kt::pages::checkBaseUrl(o.baseUrl);
      } catch (const kt::Error& e) {
        fail(QStringLiteral("--base-url: %1").arg(QString::fromStdString(e.what())));
      }
    } else if (a == QLatin1String("--piece")) {
      std::tie(o.pieceWidth, o.pieceHeight) =
          parsePair(a, value(), "WIDTHxHEIGHT", "a width and a height of at least 1");
    } else if (a == QLatin1String("--remainder")) {
      o.remainder = true;
    } else if (a == QLatin1String("--grid")) {
      std::tie(o.gridColumns, o.gridRows) =
          parsePair(a, value(), "COLUMNSxROWS", "at least 1 column and 1 row");
    } else if (a == QLatin1String("--lines")) {
      o.linesFile = value();
    } else if (a == QLatin1String("--rects")) {
      o.rectsFile = value();
    } else if (a == QLatin1String("--quality")) {
      o.quality = std::clamp(parseInt(QStringLiteral("--quality"), value()), 10, 100);
    } else if (a == QLatin1String("--threads")) {
      o.threads = parseInt(QStringLiteral("--threads"), value());
      if (o.threads < 0 || o.threads > kt::split::kMaxWorkerThreads) {
        fail(QStringLiteral("--threads: '%1' is not a number from 0 to %2")
                 .arg(o.threads)
                 .arg(kt::split::kMaxWorkerThreads));
      }
    } else if (a == QLatin1String("--max-pixels")) {
      const QString v = value();
      bool ok = false;
      o.maxPixels = v.toLongLong(&ok);
      if (!ok || o.maxPixels < 1) {
        fail(QStringLiteral("--max-pixels: '%1' is not a whole number of at least 1").arg(v));
      }
    } else if (a == QLatin1String("--strict")) {
      o.strict = true;
    } else if (a == QLatin1String("--jobs")) {
      o.jobs = parseInt(QStringLiteral("--jobs"), value());
      if (o.jobs < 1 || o.jobs > kMaxJobs) {
        fail(QStringLiteral("--jobs: '%1' is not a number from 1 to %2").arg(o.jobs).arg(kMaxJobs));
      }
    } else if (a == QLatin1String("--no-clobber")) {
      o.noClobber = true;
    } else if (a == QLatin1String("--out")) {
      o.outDir = value();
    } else if (a.startsWith(QLatin1String("--"))) {
      fail(QStringLiteral("unknown option %1 (see --help)").arg(a));
    } else {
      if (o.picture.isEmpty()) o.picture = a;
      o.pictures.append(a);
    }
  }
  if (o.help) return o;
  const QString losslessWord =
      o.losslessAuto ? QStringLiteral("--lossless=auto") : QStringLiteral("--lossless");
  if (o.losslessAuto && o.format != kt::pieces::Format::Jpeg) {
    fail(QStringLiteral("--lossless=auto is for JPEG pieces; use --lossless"));
  }
  if (o.lossless && !kt::pieces::pieceFormat(o.format).takesLossless()) {
    fail(QStringLiteral("%1: %2 pieces have no lossless coding")
             .arg(losslessWord, QString::fromLatin1(o.format.id.data(),
                                                    static_cast<qsizetype>(o.format.id.size()))));
  }
  if (o.picture.isEmpty()) fail(QStringLiteral("no picture given (see --help)"));
  if (!o.baseUrl.isEmpty() && !kt::pages::pageStyle(o.page).takesBaseUrl) {
    fail(QStringLiteral("--base-url is for the e-mail page only; add --page email"));
  }
  const bool piece = o.pieceWidth > 0;
  const bool grid = o.gridColumns > 0;
  if (piece && grid) fail(QStringLiteral("--grid and --piece cannot be used together"));
  if (o.remainder && !piece) fail(QStringLiteral("--remainder needs --piece WxH"));
  if (grid && o.layout != LayoutChoice::Equal) {
    fail(QStringLiteral("--grid is for equal pieces; it cannot be used with --layout %1")
             .arg(o.layout == LayoutChoice::Lines ? QStringLiteral("lines")
                                                  : QStringLiteral("rects")));
  }
  if (o.layout == LayoutChoice::Lines && o.linesFile.isEmpty()) {
    fail(QStringLiteral("--layout lines needs --lines FILE.tvl"));
  }
  if (o.layout == LayoutChoice::Rects && o.rectsFile.isEmpty()) {
    fail(QStringLiteral("--layout rects needs --rects FILE.tvr"));
  }
  return o;
}

}  // namespace kt::cli
