#include "cli/split_options.h"

#include <QCommandLineParser>
#include <QDir>
#include <QHash>
#include <optional>

#include "cli/option_table.h"
#include "cli/option_values.h"
#include "pages/page_style.h"
#include "pieces/piece_format.h"

namespace kt::cli {

namespace {

// A row of the table written with its value in its name (--lossless=auto).
bool writtenWhole(const OptionRow& row) { return QLatin1String(row.name).contains(u'='); }

// The rows by the arguments that name them ("--jobs", "-h") and by the
// names QCommandLineParser reports ("jobs", "h").
class OptionNames {
 public:
  OptionNames() {
    for (const OptionRow& row : optionTable()) {
      add(QLatin1String(row.name), QStringLiteral("--"), row);
      if (row.shortName != nullptr) add(QLatin1String(row.shortName), QStringLiteral("-"), row);
    }
  }

  const OptionRow* argument(const QString& argument) const {
    return m_arguments.value(argument, nullptr);
  }
  const OptionRow& name(const QString& name) const { return *m_names.value(name); }

 private:
  void add(const QString& name, const QString& dashes, const OptionRow& row) {
    m_arguments.insert(dashes + name, &row);
    m_names.insert(name, &row);
  }

  QHash<QString, const OptionRow*> m_arguments;
  QHash<QString, const OptionRow*> m_names;
};

QCommandLineOption parserOption(const OptionRow& row) {
  QStringList names{QLatin1String(row.name)};
  if (row.shortName != nullptr) names.prepend(QLatin1String(row.shortName));
  return QCommandLineOption(names, QString::fromUtf8(row.help),
                            row.valueName != nullptr ? QLatin1String(row.valueName) : QString());
}

// The zoom page's rules: its tiles are cut by --tile and --overlap, not by
// a layout's pieces, and IIIF tiles do not overlap.
void checkZoomTiles(const SplitOptions& o, bool piece, bool grid) {
  if (!kt::pages::pageStyle(o.page).pyramid) {
    if (o.zoomTilesGiven) {
      refuse(QStringLiteral("--tile and --overlap are for the zoom page; add --page zoom"));
    }
    if (o.zoomLayoutGiven) {
      refuse(QStringLiteral("--zoom-layout is for the zoom page; add --page zoom"));
    }
    return;
  }
  if (o.zoomTiles.layout == kt::pages::ZoomLayout::Iiif && o.zoomTiles.overlap != 0) {
    refuse(QStringLiteral("--overlap is for the Deep Zoom layout; IIIF tiles do not overlap"));
  }
  if (o.zoomTiles.overlap >= o.zoomTiles.size) {
    refuse(QStringLiteral("--overlap %1 is not less than the tile size %2")
               .arg(o.zoomTiles.overlap)
               .arg(o.zoomTiles.size));
  }
  if (piece || grid) {
    refuse(QStringLiteral("%1 is for the pieces of a layout; the zoom page is cut into the "
                          "tiles of --tile")
               .arg(piece ? QStringLiteral("--piece") : QStringLiteral("--grid")));
  }
}

// The rules between options, once each has been taken.
void checkTogether(const SplitOptions& o) {
  const QString losslessWord =
      o.losslessAuto ? QStringLiteral("--lossless=auto") : QStringLiteral("--lossless");
  if (o.losslessAuto && o.format != kt::pieces::Format::Jpeg) {
    refuse(QStringLiteral("--lossless=auto is for JPEG pieces; use --lossless"));
  }
  if (o.lossless && !kt::pieces::pieceFormat(o.format).takesLossless()) {
    refuse(QStringLiteral("%1: %2 pieces have no lossless coding")
               .arg(losslessWord, QString::fromLatin1(o.format.id.data(),
                                                      static_cast<qsizetype>(o.format.id.size()))));
  }
  // The formats with the page and lossless coding, as the split checks them.
  kt::split::checkFormats(requestFor(o));
  if (o.picture.isEmpty()) refuse(QStringLiteral("no picture given (see --help)"));
  if (!o.baseUrl.isEmpty() && !kt::pages::pageStyle(o.page).takesBaseUrl) {
    refuse(QStringLiteral("--base-url is for the e-mail page only; add --page email"));
  }
  if (o.density > 1 && kt::pages::pageStyle(o.page).classic()) {
    refuse(QStringLiteral("--density %1: the classic page shows every piece at one density; add "
                          "--page responsive, email or map")
               .arg(o.density));
  }
  const bool piece = o.pieceWidth > 0;
  const bool grid = o.gridColumns > 0;
  checkZoomTiles(o, piece, grid);
  if (piece && grid) refuse(QStringLiteral("--grid and --piece cannot be used together"));
  if (o.remainder && !piece) refuse(QStringLiteral("--remainder needs --piece WxH"));
  if (grid && o.layout != LayoutChoice::Equal) {
    refuse(QStringLiteral("--grid is for equal pieces; it cannot be used with --layout %1")
               .arg(o.layout == LayoutChoice::Lines ? QStringLiteral("lines")
                                                    : QStringLiteral("rects")));
  }
  if (o.layout == LayoutChoice::Lines && o.linesFile.isEmpty()) {
    refuse(QStringLiteral("--layout lines needs --lines FILE.tvl"));
  }
  if (o.layout == LayoutChoice::Rects && o.rectsFile.isEmpty()) {
    refuse(QStringLiteral("--layout rects needs --rects FILE.tvr"));
  }
}

}  // namespace

SplitOptions parseSplitOptions(const QStringList& args) {
  const OptionNames names;
  SplitOptions o;
  // First the argument list is cut into pictures and options, where
  // tilvara-split's rules are not QCommandLineParser's: an argument that is
  // not an option is a picture even when it starts with a dash ("-" and
  // "-x.jpg" are pictures; -h is a row's one-letter name); an option takes the
  // next argument as its value whatever it is; --lossless=auto is an option
  // of its own; any other argument that starts with "--" ("--", "--out=DIR")
  // is refused. The options before the first refused argument are still
  // read, so that the first fault in the list is the one reported.
  QStringList words{QStringLiteral("tilvara-split")};
  std::optional<QString> refusal;
  for (qsizetype i = 0; i < args.size() && !refusal; ++i) {
    const QString& a = args[i];
    const OptionRow* row = names.argument(a);
    if (row == nullptr && a.startsWith(QLatin1String("--"))) {
      refusal = QStringLiteral("unknown option %1 (see --help)").arg(a);
    } else if (row == nullptr) {
      if (o.picture.isEmpty()) o.picture = a;
      o.pictures.append(a);
    } else if (writtenWhole(*row)) {
      row->take(o, {a, QString()});
    } else if (row->valueName == nullptr) {
      words << a;
    } else if (i + 1 < args.size()) {
      words << a << args[++i];
    } else {
      refusal = QStringLiteral("%1 needs a value").arg(a);
    }
  }
  // Then QCommandLineParser reads the options, which are all of the table
  // and hold their values, and each is taken in the order given.
  QCommandLineParser parser;
  for (const OptionRow& row : optionTable()) {
    if (!writtenWhole(row)) parser.addOption(parserOption(row));
  }
  // The words are the table's own options, so this cannot fail; were it
  // to, its message is shown rather than an option left out.
  if (!parser.parse(words)) refuse(parser.errorText());
  QHash<const OptionRow*, qsizetype> valuesTaken;
  for (const QString& name : parser.optionNames()) {
    const OptionRow& row = names.name(name);
    const QString option = QStringLiteral("--") + QLatin1String(row.name);
    row.take(o, {option, row.valueName != nullptr ? parser.values(name).at(valuesTaken[&row]++)
                                                  : QString()});
  }
  if (refusal) refuse(*refusal);
  if (o.help || o.version || o.completion != Shell::None) return o;
  checkTogether(o);
  return o;
}

void checkPictureNames(const SplitOptions& options) {
  if (options.pictures.contains(QString())) {
    refuse(QStringLiteral("an empty argument is not a picture file name"));
  }
}

kt::split::SplitRequest requestFor(const SplitOptions& options) {
  kt::split::SplitRequest request;
  request.startDir =
      QDir(options.outDir.isEmpty() ? QDir::currentPath() : options.outDir).absolutePath();
  request.format = options.format;
  request.alsoFormats = options.alsoFormats;
  request.quality = options.quality;
  request.lossless = options.lossless;
  request.gifCompression = options.gifCompression;
  request.gifPalette = options.gifPalette;
  request.pngDeflate = options.pngDeflate;
  request.page = options.page;
  request.baseUrl = options.baseUrl;
  request.zoomTiles = options.zoomTiles;
  request.density = options.density;
  request.threads = options.threads;
  request.maxPieces = options.maxPieces;
  return request;
}

kt::split::PictureFileOptions pictureFileOptions(const SplitOptions& options) {
  kt::split::PictureFileOptions file;
  file.losslessAutomatic = options.losslessAuto;
  file.fallbackAtPictureQuality = !options.qualityGiven;
  file.noClobber = options.noClobber;
  file.maxPixels = options.maxPixels;
  file.sizeVouched = options.maxPixels > 0;
  file.maxMemory = options.maxMemory;
  file.strict = options.strict;
  file.adjust.orient = options.orient;
  file.adjust.convertColors = options.convertColors;
  return file;
}

}  // namespace kt::cli
