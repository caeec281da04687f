#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "gif/gif_settings.h"
#include "jpeg/lossless_jpeg.h"
#include "pages/page_style.h"
#include "pages/page_text.h"
#include "pages/zoom_pyramid.h"
#include "pieces/piece_format.h"
#include "platform/error.h"
#include "raster/picture.h"
#include "raster/picture_arrival.h"
#include "raster/picture_rows.h"
#include "split/split_progress.h"
#include "workspace/equal_cuts.h"
#include "workspace/tmrect.h"

namespace kt::split {

using kt::jpeg::LosslessJpeg;
using kt::pages::PageLines;
using kt::pages::PageStyle;
using kt::pieces::Format;
using kt::raster::Picture;

// The most pieces one split writes unless its request raises the limit: a
// layout of one-pixel pieces, or a cutting file of a million lines, would
// otherwise fill the disk with files.
constexpr std::size_t kDefaultMaxPieces = 100000;

// Equal pieces: the selected piece width and height (0 when none is
// selected), which must divide the picture; or, by the mode, any piece size
// with the remainder in the last column and row, or columns x rows. Lossless
// JPEG pieces round the cuts of a count to the picture's block grid.
struct EqualLayout {
  int pieceWidth = 0;
  int pieceHeight = 0;
  kt::workspace::EqualMode mode = kt::workspace::EqualMode::Divisors;
  int columns = 0;
  int rows = 0;
};

inline kt::workspace::EqualChoice equalChoice(const EqualLayout& layout) {
  return {layout.mode, layout.pieceWidth, layout.pieceHeight, layout.columns, layout.rows};
}

// Custom lines: the line store, entries such as "x120" and "y57".
struct LinesLayout {
  QStringList store;
};

// Custom pieces: the rectangle list, rectangle 1 first, as the rectangles
// page holds it or a cutting file gave it. The outlines are drawn into the
// picture's pixels: the caller hides them all before runSplit and shows them
// again afterwards, also when the split fails, so that no outline reaches a
// piece and none is lost.
struct RectsLayout {
  std::vector<kt::workspace::TMRect> rects;
};

// The layout of the active cut page.
using SplitLayout = std::variant<EqualLayout, LinesLayout, RectsLayout>;

// Everything one split takes. The picture is the one the workspace shows,
// with the layout's marks already taken off by the caller. The split only
// reads it and shares its pixels rather than copying them, so the caller
// must not change the picture while this request holds it.
struct SplitRequest {
  Picture picture;
  // Optional: the picture's rows when they are not `picture`'s, such as a
  // picture streamed from its file (raster/streamed_rows.h); the split then
  // takes the picture's size from them, and `picture` may be null.
  const kt::raster::PictureRows* rows = nullptr;
  QString startDir;
  QString pictureName;
  Format format = Format::Jpeg;
  // Formats offered ahead of `format`, most preferred first: on a page that
  // offers formats (PageStyleRow::offersFormats) every piece is written in
  // each of them as well, and the page lets the browser pick the first it
  // shows (<picture>); `format` is then the last, the <img>'s. The Classic
  // page writes `format` alone; the styles of one format refuse a list.
  // Empty: `format` alone.
  std::vector<Format> alsoFormats;
  int quality = 90;
  // Formats that can: lossless coding (WebP), or JPEG pieces cut from the
  // picture's own compressed data (jpegSource), which needs every piece's
  // left and top edge on the picture's block grid: a layout off it is
  // refused before anything is written.
  bool lossless = false;
  // The picture's JPEG data, read, for lossless JPEG pieces. The split then
  // takes the picture's size from it and reads no pixel, so `picture` may be
  // null.
  std::shared_ptr<const LosslessJpeg> jpegSource;
  SplitLayout layout;
  // The page written beside the pieces (JPEG and GIF). Classic is the page
  // as it always was; the other styles are written from the same pieces.
  PageStyle page = PageStyle::Classic;
  // Put before every picture address of the e-mail page (mail needs
  // absolute addresses): empty, or an absolute http or https address; a
  // slash goes between when it ends in none. Other styles ignore it.
  QString baseUrl;
  // Device pixels per CSS pixel of the picture (1 to 3): above 1 every
  // piece is also written for each lower density ("pic_1_1@2x.jpg" beside
  // "pic_1_1.jpg"), the layout's cuts go to multiples of it, and the page
  // lays the pieces out in CSS pixels. The responsive, e-mail and image-map
  // pages take it; the classic page refuses it; the zoom page ignores it
  // with a warning.
  int density = 1;
  // The zoom page's tiles: their size and overlap. Other styles ignore them.
  kt::pages::ZoomTiles zoomTiles;
  // The folder of the zoom page's viewer, whose files are copied beside the
  // page; empty: the folder beside the program (kt::pages::defaultViewerFolder).
  QString viewerFolder;
  // Threads that cut and encode the pieces; 0 or less: one per core. The
  // files are the same, byte for byte, whatever the count.
  int threads = 0;
  // The run-wide default reduction of GIF pieces cut as direct-colour
  // rasters. The front keeps it for as long as it runs (the window for its
  // life, each tilvara-split run its own), starting as FixedColorCube; a GIF
  // split of equal pieces or rectangles switches it for good before its
  // first piece, and says so in SplitResult::gifReductionSwitched. Null: a
  // default of this split's own.
  kt::gif::TReductionMethod* gifReduction = nullptr;
  // GIF pieces: run-length image data (the default) or LZW.
  kt::gif::GifCompression gifCompression = kt::gif::GifCompression::Runs;
  // GIF pieces: the format's own palette rule (the default), or one
  // palette rule for every piece (see kt::gif::GifPalette).
  kt::gif::GifPalette gifPalette = kt::gif::GifPalette::Standard;
  // Truecolour PNG pieces: zlib's bytes (the default) or libdeflate's.
  kt::pieces::PngDeflate pngDeflate = kt::pieces::PngDeflate::Zlib;
  // Optional: the picture's rows are still arriving (its file is being
  // read). Pieces are encoded as their rows come in, but nothing is saved
  // before every row is there, so a picture that cannot be read to its
  // end fails the split with nothing written.
  kt::raster::PictureArrival* arrival = nullptr;
  // Optional: told the pieces saved of the total after every piece and,
  // while a piece takes long, about every 50 ms; it runs on the calling
  // thread. Returning false cancels the split (see runSplit).
  SplitProgress progress;
  // The most pieces the split writes; a layout of more is refused, before
  // anything is written, with TooManyPieces.
  std::size_t maxPieces = kDefaultMaxPieces;
  // Only works out the files: no folder is made, nothing is cut or written,
  // and the GIF reduction default is left alone (see planSplit).
  bool planOnly = false;
};

// Whether the request asks for JPEG pieces cut from the picture's own JPEG
// data (lossless JPEG pieces) rather than compressed again.
inline bool losslessJpegPieces(const SplitRequest& request) {
  return request.format == Format::Jpeg && request.lossless;
}

// The formats of the request's pieces, most preferred first and `format`
// last: alsoFormats too where the page offers them, else `format` alone.
std::vector<Format> offeredFormats(const SplitRequest& request);

// Whether a split of this page style in this format writes its pieces in
// other formats too, offered ahead of it (SplitRequest::alsoFormats).
bool offersFormats(PageStyle page, Format format);

// The formats a front's standing choices put ahead of `format` (the
// window's "Also AVIF", "Also WebP"): those chosen but `format` itself, in
// their order, where the page offers formats; none elsewhere.
std::vector<Format> alsoFormatsFor(PageStyle page, Format format, std::span<const Format> chosen);

// Refuses, before anything is written, formats that cannot go together:
// a format twice, one without a page in a list, a list on a page style of
// one format (the e-mail page: "mail clients ... do not show AVIF or
// WebP"), lossless coding with a list or in a format that has none.
void checkFormats(const SplitRequest& request);

// What a split wrote.
struct SplitResult {
  QString outputFolder;  // absolute path of startDir/pictureName
  QString pagePath;      // absolute path of the page; empty when none is written (BMP)
  QStringList files;     // every file written, pieces in the order saved, the page last
  // The pixel size of each of `files`, in the same order, as the split
  // planned it: a piece's area, the spacer's one pixel; null for the page.
  std::vector<QSize> pixelSizes;
  PageLines pageLines;                // the page's lines; empty when none is written
  bool gifReductionSwitched = false;  // the split switched SplitRequest::gifReduction
  // What the user should know about the page, such as the rollovers an
  // e-mail page leaves out; the files are written all the same.
  QStringList warnings;
};

// A split of more pieces than its request's maxPieces: "The split would
// write 120000 pieces, more than the limit of 100000".
class TooManyPieces : public kt::Error {
 public:
  TooManyPieces(std::size_t pieces, std::size_t limit);
  std::size_t pieces() const { return m_pieces; }
  std::size_t limit() const { return m_limit; }

 private:
  std::size_t m_pieces;
  std::size_t m_limit;
};

// Runs one split: checks the layout, makes the output folder, cuts and saves
// every piece and, for JPEG and GIF, writes the page pictureName.htm beside
// them. A layout that cannot be cut, or one of more pieces than the
// request's maxPieces (TooManyPieces), fails before anything is written; an
// encoder failure stops the split at that piece, with the pieces saved so
// far kept and no page written. A file that would take the free space the
// split keeps on its output's file system stops it with
// kt::raster::NotEnoughSpace, and nothing of it stays: every file and
// folder it made is removed, and the files it replaced are put back. A cancel through the progress
// callback stops it the same way, after the pieces being encoded at that moment (which are
// dropped), and throws SplitCancelled.
SplitResult runSplit(const SplitRequest& request);

// The files the split of this request would write, as runSplit would list
// them in SplitResult::files (the output folder's path too), without making
// the folder or writing anything. A layout that the split would refuse is
// refused here with the same message. Neither the progress callback nor an
// arriving picture's rows are used: the picture's size is enough.
SplitResult planSplit(const SplitRequest& request);

// The pieces the split of this request would write, worked out from the
// picture's size and the layout alone (a layout that the split would refuse
// is refused here too); maxPieces does not count.
std::size_t pieceCount(const SplitRequest& request);

// The window's question before a split of more pieces than the limit:
// TooManyPieces' message, then "Do you want to write them all?".
QString manyPiecesQuestion(std::size_t pieces, std::size_t limit);

// "All pieces of image was saved in <folder> directory!"
QString savedMessage(const QString& startDir, const QString& pictureName);

// The question that offers the page after a JPEG or GIF split: the saved
// message, a line feed and a carriage return, then
// "Do you want to preview <name>.htm file?".
QString previewQuestion(const QString& startDir, const QString& pictureName);

// The completion text for the format: the preview question when a page was
// written, the saved message alone for BMP.
QString completionMessage(Format format, const QString& startDir, const QString& pictureName);

}  // namespace kt::split
