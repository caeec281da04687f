// tilvara-split's options, one row each: what the parser reads and what
// --help (and so the manual page) says. A new option is a row here and its
// field in SplitOptions.
#include "cli/option_table.h"

#include <QStringList>
#include <algorithm>
#include <tuple>
#include <vector>

#include "cli/option_values.h"
#include "gif/gif_settings.h"
#include "pages/page_density.h"
#include "pages/page_style.h"
#include "pages/zoom_layout.h"
#include "pieces/piece_format.h"
#include "split/piece_pipeline.h"

namespace kt::cli {

namespace {

using O = SplitOptions;
using G = GivenOption;
using Place = SynopsisPlace;

// The words of --layout and --completion, which the shell completion offers
// too.
constexpr Choice<LayoutChoice> kLayouts[] = {
    {"equal", LayoutChoice::Equal}, {"lines", LayoutChoice::Lines}, {"rects", LayoutChoice::Rects}};
// Shell::None has no word here: it stands for "no script asked for", which run() tests, and cannot
// be chosen on the command line.
constexpr Choice<Shell> kShells[] = {{"bash", Shell::Bash}, {"zsh", Shell::Zsh}};
// The parser's oneOf() and the completion's choiceWords() read the same array, so a word added
// here is both taken and offered. The synopsis and help of the option spell the words out
// themselves and have to be changed along with it.
constexpr Choice<kt::gif::GifCompression> kGifCompressions[] = {
    {"runs", kt::gif::GifCompression::Runs}, {"lzw", kt::gif::GifCompression::Lzw}};
// The same words serve --gif-palette for parsing and for completion; which one is the default is
// not decided by the order here but by the field's initial value in SplitOptions.
constexpr Choice<kt::gif::GifPalette> kGifPalettes[] = {{"standard", kt::gif::GifPalette::Standard},
                                                        {"adaptive", kt::gif::GifPalette::Adaptive},
                                                        {"web", kt::gif::GifPalette::Web}};
constexpr Choice<kt::pieces::PngDeflate> kPngDeflates[] = {{"zlib", kt::pieces::PngDeflate::Zlib},
                                                           {"fast", kt::pieces::PngDeflate::Fast}};

// Joined with spaces and split again, which gives one entry per format as long as no format's name
// holds a space.
QStringList formatList() { return formatWords(QStringLiteral(" ")).split(u' '); }
// Works as formatList() does, and needs page style names without spaces for the same reason.
QStringList pageList() { return kt::pages::pageStyleWords(QStringLiteral(" ")).split(u' '); }

// A row without valueName is a switch. One with a valueName gets its completion from words if set,
// else from kind; with neither, nothing is offered for the value. The take function sees just its
// own option, so a rule that joins two options cannot be kept there. The initialisers must follow
// the order of OptionRow's fields, as C++ demands, and the order of the rows is the order in which
// the completion scripts list the options.
const OptionRow kOptions[] = {
    {.name = "layout",
     .valueName = "L",
     .synopsis = "[--layout equal|lines|rects]",
     .help = "equal (default): a grid of equal pieces; lines: the cut lines of\n"
             "--lines; rects: the rectangles of --rects",
     .take = [](O& o, const G& g) { o.layout = oneOf<LayoutChoice>(g, kLayouts); },
     .words = [] { return choiceWords<LayoutChoice>(kLayouts); }},
    {.name = "piece",
     .valueName = "WxH",
     .synopsis = "[--piece WxH [--remainder]]",
     .help = "piece width and height for equal pieces; both must divide the\n"
             "picture's size, unless --remainder (default: the whole picture,\n"
             "one piece)",
     .take =
         [](O& o, const G& g) {
           // "300x200" sets pieceWidth to 300 and pieceHeight to 200. Both have to be at least 1,
           // because chosenLayout() reads 0 as a side that was not given and puts the picture's
           // own size there.
           std::tie(o.pieceWidth, o.pieceHeight) =
               numberPair(g, "WIDTHxHEIGHT", "a width and a height of at least 1");
         }},
    {.name = "remainder",
     .place = Place::None,
     .help = "with --piece: any size; the last column and row hold what is\n"
             "left (smaller pieces)",
     .take = [](O& o, const G&) { o.remainder = true; }},
    {.name = "grid",
     .valueName = "CxR",
     .place = Place::NewLine,
     .help = "equal pieces by count: C columns and R rows, cut at\n"
             "floor(i * width / C) and floor(j * height / R), so the pieces\n"
             "differ by at most a pixel; with lossless JPEG pieces the cuts\n"
             "go to the nearest line of the block grid",
     .take =
         [](O& o, const G& g) {
           // Columns come first, as in "4x3" for 4 columns and 3 rows. A gridColumns above 0 is
           // what makes chosenLayout() cut by count, whatever the piece size says, so 0 must not
           // come out of a given --grid.
           std::tie(o.gridColumns, o.gridRows) =
               numberPair(g, "COLUMNSxROWS", "at least 1 column and 1 row");
         }},
    {.name = "lines",
     .valueName = "FILE",
     .synopsis = "[--lines FILE.tvl]",
     .help = "a line cutting file (.tvl)",
     .take = [](O& o, const G& g) { o.linesFile = g.value; },
     .kind = ValueKind::LinesFile},
    {.name = "rects",
     .valueName = "FILE",
     .synopsis = "[--rects FILE.tvr]",
     .place = Place::NewLine,
     .help = "a rectangle cutting file (.tvr)",
     .take = [](O& o, const G& g) { o.rectsFile = g.value; },
     .kind = ValueKind::RectsFile},
    {.name = "format",
     .valueName = "F",
     .synopsis = "[--format FORMATS[,...]]",
     .help = "FORMATS (default: jpeg); or a list, most preferred first, such\n"
             "as avif,webp,jpeg: the responsive and image-map pages offer\n"
             "every piece in each, in that order, the last to browsers that\n"
             "show none of the others; the Classic page takes the last alone",
     .take =
         [](O& o, const G& g) {
           // Gathers the whole list before anything is stored in the options. With
           // "avif,webp,jpeg" it ends up holding the three formats in that order.
           std::vector<kt::pieces::Format> formats;
           for (const QString& word : g.value.split(u',')) {
             // split() keeps empty parts, so "jpeg,,webp" or a comma at the end gives an empty
             // word and this message. An entirely empty value has no comma and goes on to the
             // lookup below as an unknown name.
             if (word.isEmpty() && g.value.contains(u',')) {
               refuse(QStringLiteral("%1: '%2' has an empty name between its commas")
                          .arg(g.name, g.value));
             }
             const kt::pieces::PieceFormat* format = kt::pieces::findPieceFormat(word);
             if (format == nullptr) {
               // Names the one wrong word rather than the whole list. The pointer is dereferenced
               // right after this, so the code relies on refuseChoice() not returning.
               refuseChoice({g.name, word}, formatWords(QStringLiteral(", ")));
             }
             formats.push_back(format->format());
           }
           try {
             // Rules about the list as a whole are kept by checkFormatList(), which knows nothing
             // of options; its error is caught here and given again with the option's name in
             // front.
             kt::pieces::checkFormatList(formats);
           } catch (const kt::Error& e) {
             refuse(QStringLiteral("%1: %2").arg(g.name, QString::fromStdString(e.what())));
           }
           // The last format is the main one and the others keep their order: "avif,webp,jpeg"
           // gives format jpeg and alsoFormats avif, webp. A single name leaves alsoFormats empty.
           // back() is valid because split() returns at least one word, and each word was either
           // added or refused. It has to be read before pop_back(), and the rest moved after it.
           o.format = formats.back();
           formats.pop_back();
           o.alsoFormats = std::move(formats);
         },
     .words = formatList},
    {.name = "quality",
     .valueName = "N",
     .help = "JPEG, WebP and AVIF quality, 10 to 100 (default 50)",
     .take =
         [](O& o, const G& g) {
           // A number outside the range is pulled to the nearer end, not refused: 5 becomes 10 and
           // 150 becomes 100. The options that use numberFromTo() name their limits to it instead.
           o.quality = std::clamp(wholeNumber(g), 10, 100);
           // Tells a quality the user asked for from the default, even when both are 50;
           // --lossless=auto depends on that difference when it compresses the pieces again.
           o.qualityGiven = true;
         }},
    {.name = "lossless",
     .synopsis = "[--lossless[=auto]]",
     .place = Place::NewLine,
     .help = "WebP: lossless coding instead of the quality; JPEG (from a\n"
             "JPEG picture): pieces cut from the picture's own data, not\n"
             "compressed again; every piece's left and top edge must lie on\n"
             "the picture's block grid (8 or 16 pixels), else nothing is cut;\n"
             "with --page zoom, the full-resolution tiles (--overlap 0, a\n"
             "--tile on the grid), the smaller levels compressed",
     .take = [](O& o, const G&) { o.lossless = true; }},
    {.name = "lossless=auto",
     .place = Place::None,
     .help = "JPEG: as --lossless where the layout allows it, else the\n"
             "pieces are compressed again, with a warning, at the quality\n"
             "the picture was stored at (estimated from its tables) unless\n"
             "--quality is given",
     .take =
         [](O& o, const G&) {
           // Sets both flags, so code that asks just for lossless treats the two spellings alike.
           // Plain --lossless does not clear losslessAuto, so when both are given, auto holds in
           // either order.
           o.lossless = true;
           o.losslessAuto = true;
         }},
    {.name = "gif-compression",
     .valueName = "C",
     .synopsis = "[--gif-compression runs|lzw]",
     .place = Place::NewLine,
     .help = "GIF image data: runs (default): run-length codes; lzw: LZW\n"
             "coding of the same palette and pixels, much smaller for photos",
     .take =
         [](O& o, const G& g) {
           o.gifCompression = oneOf<kt::gif::GifCompression>(g, kGifCompressions);
         },
     .words = [] { return choiceWords<kt::gif::GifCompression>(kGifCompressions); }},
    {.name = "gif-palette",
     .valueName = "P",
     .synopsis = "[--gif-palette standard|adaptive|web]",
     .help = "GIF palette: standard (default): the fixed colour cube until a\n"
             "split of equal pieces or rectangles switches to fitted colours,\n"
             "and rectangles keep their exact colours; adaptive: every piece\n"
             "its own best 256 colours; web: the fixed colour cube",
     .take = [](O& o, const G& g) { o.gifPalette = oneOf<kt::gif::GifPalette>(g, kGifPalettes); },
     .words = [] { return choiceWords<kt::gif::GifPalette>(kGifPalettes); }},
    {.name = "png-deflate",
     .valueName = "D",
     .synopsis = "[--png-deflate zlib|fast]",
     .place = Place::NewLine,
     .help = "PNG image data: zlib (default): the bytes of earlier versions;\n"
             "fast: libdeflate: the same pixels, in about half the time and\n"
             "a little smaller",
     .take = [](O& o,
                const G& g) { o.pngDeflate = oneOf<kt::pieces::PngDeflate>(g, kPngDeflates); },
     .words = [] { return choiceWords<kt::pieces::PngDeflate>(kPngDeflates); }},
    {.name = "page",
     .valueName = "P",
     .synopsis = "[--page PAGES]",
     .place = Place::NewLine,
     .help = "the page's style, PAGES (default: classic):\nSTYLES",
     .take =
         [](O& o, const G& g) {
           const kt::pages::PageStyleRow* page = kt::pages::findPageStyle(g.value);
           // As with the formats, the next line dereferences the pointer and relies on
           // refuseChoice() not returning.
           if (page == nullptr) refuseChoice(g, kt::pages::pageStyleWords(QStringLiteral(", ")));
           o.page = page->style;
         },
     .words = pageList},
    {.name = "base-url",
     .valueName = "URL",
     .help = "with --page email: an absolute address put before every\n"
             "picture (mail needs absolute addresses)",
     .take =
         [](O& o, const G& g) {
           o.baseUrl = g.value;
           try {
             // Checked while the option is read, so that a bad address is refused before a picture
             // is opened. The error's text gets the option's name in front, as for --format.
             kt::pages::checkBaseUrl(o.baseUrl);
           } catch (const kt::Error& e) {
             refuse(QStringLiteral("%1: %2").arg(g.name, QString::fromStdString(e.what())));
           }
         }},
    {.name = "tile",
     .valueName = "N",
     .place = Place::NewLine,
     .help = "with --page zoom: the tiles' size in pixels, 1 to 8192 (default\n"
             "256)",
     .take =
         [](O& o, const G& g) {
           // The upper limit is the constant of the pages code; the help text repeats it as a
           // number, so a change of the limit has to be made in both places.
           o.zoomTiles.size = numberFromTo(g, 1, kt::pages::kMostTileSize);
           // Shared with --overlap: it records that either was given, even with its default value,
           // which the numbers alone would not show.
           o.zoomTilesGiven = true;
         }},
    {.name = "overlap",
     .valueName = "N",
     .help = "with --page zoom: the pixels each tile reaches into its\n"
             "neighbours, 0 to 8 and less than the tile size (default 0)",
     .take =
         [](O& o, const G& g) {
           // Tests the overlap against its own limits alone. That it must also be less than the
           // tile size is a rule between two options, which this row cannot see.
           o.zoomTiles.overlap = numberFromTo(g, 0, kt::pages::kMostTileOverlap);
           o.zoomTilesGiven = true;
         }},
    {.name = "zoom-layout",
     .valueName = "L",
     .synopsis = "[--zoom-layout dzi|iiif]",
     .help = "with --page zoom: how the tiles are laid out; dzi (default):\n"
             "NAME.dzi and NAME_files/LEVEL/COLUMN_ROW.EXT (Deep Zoom); iiif:\n"
             "a static IIIF Image API 3.0 level 0 tree, NAME/info.json and\n"
             "NAME/REGION/SIZE/0/default.EXT, for IIIF viewers on a plain file\n"
             "server (no overlap; info.json's id is NAME, relative: write in\n"
             "the tree's absolute address where it is served)",
     .take =
         [](O& o, const G& g) {
           // The choices come from the pages code, and the completion below takes its words from
           // the same call, so a layout added there is accepted and offered without a change to
           // this function.
           o.zoomTiles.layout = oneOf<kt::pages::ZoomLayout>(g, kt::pages::zoomLayouts());
           // Kept apart from zoomTilesGiven, so a given layout can be told from a given tile size
           // or overlap.
           o.zoomLayoutGiven = true;
         },
     .words = [] { return choiceWords<kt::pages::ZoomLayout>(kt::pages::zoomLayouts()); }},
    {.name = "density",
     .valueName = "N",
     .synopsis = "[--density 1|2|3]",
     .help = "device pixels per CSS pixel of the picture, 1 to 3 (default 1);\n"
             "above 1, with --page responsive, email or map, every piece is\n"
             "also written for each lower density (NAME_c_r@2x.jpg beside\n"
             "NAME_c_r.jpg) and the page offers them",
     .take = [](O& o, const G& g) { o.density = numberFromTo(g, 1, kt::pages::kMostDensity); }},
    {.name = "out",
     .valueName = "DIR",
     .place = Place::NewLine,
     .help = "the folder in which the output folder is made, made itself\n"
             "with the folders above it when missing (default: the current\n"
             "folder)",
     .take = [](O& o, const G& g) { o.outDir = g.value; },
     .kind = ValueKind::Folder},
    {.name = "threads",
     .valueName = "N",
     .help = "threads that encode the pieces (default 0: one per core);\n"
             "the files are the same whatever the number",
     .take = [](O& o,
                const G& g) { o.threads = numberFromTo(g, 0, kt::split::kMaxWorkerThreads); }},
    {.name = "max-pixels",
     .valueName = "N",
     .help = "the largest picture taken, in pixels (default: as many as\n"
             "half the machine's memory holds); a larger one is refused;\n"
             "given, a picture of up to N pixels is taken even from a file\n"
             "far smaller than its pixels (more than 2^20 a byte)",
     .take =
         [](O& o, const G& g) {
           bool ok = false;
           // toLongLong() clears ok for text that is not a whole number and for one too large for
           // 64 bits, so "1e6" is refused just as 0 is. The field is set before the test, which
           // does not matter once refuse() ends the parsing.
           o.maxPixels = g.value.toLongLong(&ok);
           if (!ok || o.maxPixels < 1) {
             refuse(QStringLiteral("%1: '%2' is not a whole number of at least 1")
                        .arg(g.name, g.value));
           }
         }},
    {.name = "max-memory",
     .valueName = "MIB",
     .help = "the memory a reading may hold besides the rows its pieces need,\n"
             "in MiB (default 1024): a JPEG of several scans holds its\n"
             "coefficients, a lossless WebP, an interlaced PNG or GIF and a\n"
             "run-length BMP the whole picture; a larger need is refused",
     .take =
         [](O& o, const G& g) {
           bool ok = false;
           const qint64 mib = g.value.toLongLong(&ok);
           // The upper bound protects the shift below: 2^40 MiB becomes 2^60 bytes, which fits a
           // signed 64-bit number, while 2^44 would already overflow it.
           if (!ok || mib < 1 || mib > (qint64{1} << 40)) {
             refuse(QStringLiteral("%1: '%2' is not a whole number of MiB from 1")
                        .arg(g.name, g.value));
           }
           // From MiB to bytes: 1024 becomes 1024 * 1048576 = 1073741824. The field is in bytes,
           // though the option and its messages speak of MiB.
           o.maxMemory = mib << 20;
         }},
    {.name = "max-pieces",
     .valueName = "N",
     .help = "the most pieces one picture's split writes (default 100000); a\n"
             "layout of more is refused before anything is written",
     .take =
         [](O& o, const G& g) {
           bool ok = false;
           const qint64 pieces = g.value.toLongLong(&ok);
           // Must come before the cast below, which would turn a negative number into a huge
           // unsigned one: -1 would become the largest std::size_t and so lift the limit
           // altogether.
           if (!ok || pieces < 1) {
             refuse(QStringLiteral("%1: '%2' is not a whole number of at least 1")
                        .arg(g.name, g.value));
           }
           o.maxPieces = static_cast<std::size_t>(pieces);
         }},
    {.name = "strict",
     .place = Place::NewLine,
     .help = "refuse a picture whose data are damaged or end early, or whose\n"
             "colour profile cannot be used (default: split what could be\n"
             "read, warn, exit status 2)",
     .take = [](O& o, const G&) { o.strict = true; }},
    {.name = "no-orientation",
     .help = "keep the picture as stored (default: turn it upright as its\n"
             "EXIF orientation says)",
     .take = [](O& o, const G&) { o.orient = false; }},
    {.name = "keep-colors",
     .help = "keep the colours as stored (default: a picture with a colour\n"
             "profile other than sRGB is converted to sRGB)",
     .take = [](O& o, const G&) { o.convertColors = false; }},
    {.name = "jobs",
     .valueName = "N",
     .help = "pictures split at once (default 1); they share the threads and\n"
             "the default picture budget; the files are the same whatever N",
     .take = [](O& o, const G& g) { o.jobs = numberFromTo(g, 1, kMaxJobs); }},
    {.name = "no-clobber",
     .help = "write nothing when a file of the split is there already\n"
             "(default: replace the files of an earlier split)",
     .take = [](O& o, const G&) { o.noClobber = true; }},
    {.name = "report",
     .valueName = "FILE",
     .help = "write what became of each picture to FILE as JSON Lines: one\n"
             "object a picture, in the order given; - is standard output,\n"
             "and then the folders are not printed",
     .take =
         [](O& o, const G& g) {
           // An empty report field means that no report was asked for, and splitOnePicture() tests
           // just that. An empty name let through here would drop the report without a word.
           if (g.value.isEmpty()) refuse(QStringLiteral("%1: the file name is empty").arg(g.name));
           // Stored as given, "-" included; telling standard output from a file is left to the
           // code that writes the report.
           o.report = g.value;
         }},
    {.name = "quiet",
     .place = Place::NewLine,
     .help = "no progress line (it is shown only when standard error is a\n"
             "terminal)",
     .take = [](O& o, const G&) { o.quiet = true; }},
    {.name = "help",
     .place = Place::None,
     .help = "this text",
     .take = [](O& o, const G&) { o.help = true; },
     .shortName = "h"},
    {.name = "version",
     .place = Place::None,
     .help = "print tilvara-split's version and exit",
     .take = [](O& o, const G&) { o.version = true; }},
    {.name = "completion",
     .valueName = "SHELL",
     .place = Place::None,
     .help = "print the shell's completion script (bash or zsh) and exit",
     .take = [](O& o, const G& g) { o.completion = oneOf<Shell>(g, kShells); },
     .words = [] { return choiceWords<Shell>(kShells); }},
};

}  // namespace

// The span views the constant array and copies nothing, so it and references to its rows stay
// valid while the program runs.
std::span<const OptionRow> optionTable() { return kOptions; }

}  // namespace kt::cli
