#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

#include "gif/gif_settings.h"
#include "pages/page_style.h"
#include "pieces/piece_format.h"
#include "split/picture_file_split.h"
#include "split/split_command.h"

namespace kt::cli {

// The most pictures --jobs splits at once; more would only share the same
// cores thinner.
constexpr int kMaxJobs = 64;

enum class LayoutChoice { Equal, Lines, Rects };

// The shell whose completion script --completion prints; None: no script.
enum class Shell { None, Bash, Zsh };

// What the options say. Each option is a row of the table in
// cli/option_table.cpp, which takes its value into a field here.
struct SplitOptions {
  LayoutChoice layout = LayoutChoice::Equal;
  int pieceWidth = 0;  // 0: the whole width (one piece)
  int pieceHeight = 0;
  // --remainder: a piece size that does not divide the picture leaves
  // smaller pieces in the last column and row.
  bool remainder = false;
  // --grid CxR: equal pieces by count; 0 when not given.
  int gridColumns = 0;
  int gridRows = 0;
  QString linesFile;
  QString rectsFile;
  // --format: the pieces' format, the last of a list, and the formats
  // ahead of it, most preferred first.
  kt::pieces::Format format = kt::pieces::Format::Jpeg;
  std::vector<kt::pieces::Format> alsoFormats;
  int quality = 50;
  // --quality was given; else pieces compressed again by --lossless=auto
  // take the quality the picture was stored at.
  bool qualityGiven = false;
  bool lossless = false;
  // --lossless=auto: JPEG pieces cut without loss where the layout allows,
  // else compressed again with a warning.
  bool losslessAuto = false;
  // --gif-compression: how GIF pieces' image data are coded.
  kt::gif::GifCompression gifCompression = kt::gif::GifCompression::Runs;
  kt::gif::GifPalette gifPalette = kt::gif::GifPalette::Standard;
  // --png-deflate: how truecolour PNG pieces are compressed.
  kt::pieces::PngDeflate pngDeflate = kt::pieces::PngDeflate::Zlib;
  kt::pages::PageStyle page = kt::pages::PageStyle::Classic;
  QString baseUrl;                 // e-mail page only
  int density = 1;                 // --density: device pixels per CSS pixel
  kt::pages::ZoomTiles zoomTiles;  // --tile, --overlap, --zoom-layout: the zoom page's tiles
  bool zoomTilesGiven = false;     // --tile or --overlap was given
  bool zoomLayoutGiven = false;    // --zoom-layout was given
  QString outDir;                  // empty: the current folder
  QString picture;                 // the first picture
  QStringList pictures;            // every picture, in the order given
  int jobs = 1;                    // pictures split at once
  int threads = 0;                 // 0: one per core
  qint64 maxPixels = 0;            // 0: the default budget (half the machine's memory)
  qint64 maxMemory = 0;            // bytes; 0: the default (kDefaultHeldBytes)
  bool strict = false;             // refuse a damaged picture instead of warning
  bool noClobber = false;          // refuse to replace any file, writing nothing
  bool orient = true;              // --no-orientation: keep the picture as stored
  bool convertColors = true;       // --keep-colors: no conversion to sRGB
  bool quiet = false;
  bool help = false;
  bool version = false;            // --version: print the program's name and version
  Shell completion = Shell::None;  // --completion SHELL: print its script
  // The most pieces a picture's split writes; a layout of more is refused.
  std::size_t maxPieces = kt::split::kDefaultMaxPieces;
  // --report FILE: a JSON line for each picture; "-" is standard output,
  // and then the folders are not printed. Empty: no report.
  QString report;
};

// Whether the report goes to standard output, in place of the folders.
inline bool reportToStdout(const SplitOptions& options) {
  return options.report == QLatin1String("-");
}

// Parses the arguments after the program name; throws kt::Error with a
// message that names the first bad argument.
SplitOptions parseSplitOptions(const QStringList& args);

// Refuses a picture that is an empty argument ("an empty argument is not a
// picture file name"); parseSplitOptions takes any argument that is not an
// option as a picture, and the tool checks them with this before it splits.
void checkPictureNames(const SplitOptions& options);

// The --help text, written from the option table.
QString usageText();

// What --version prints: "tilvara-split 1.3".
QString versionText();

// A split request with what the options say for every picture: the output
// folder (absolute), format, quality, lossless choice, page and threads.
kt::split::SplitRequest requestFor(const SplitOptions& options);

// How every picture file is read and split: the lossless fallback (at the
// picture's own quality unless --quality was given), --no-clobber, the picture budget, --strict,
// orientation and colours.
kt::split::PictureFileOptions pictureFileOptions(const SplitOptions& options);

}  // namespace kt::cli
