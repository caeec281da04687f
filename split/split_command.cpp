#include "split/split_command.h"

#include <QDir>
#include <algorithm>
#include <optional>

#include "pages/page_density.h"
#include "pages/page_model.h"
#include "pages/rect_page.h"
#include "platform/error.h"
#include "raster/free_space.h"
#include "split/grid_split.h"
#include "split/lossless_layout.h"
#include "split/rect_split.h"
#include "split/split_run.h"
#include "split/styled_split.h"
#include "split/zoom_split.h"
#include "workspace/grid_layout.h"

namespace kt::split {

using kt::pages::buildRectGrid;
using kt::pages::checkBaseUrl;
using kt::pages::gridPageModel;
using kt::pages::isCleared;
using kt::pages::pageStyle;
using kt::pages::PageStyleRow;
using kt::pages::RectGrid;
using kt::pages::rectPageModel;
using kt::pieces::Format;
using kt::pieces::formatHasPage;
using kt::pieces::LayoutKind;
using kt::pieces::pieceExtension;
using kt::pieces::pieceFormat;
using kt::raster::PictureRows;
using kt::raster::RasterKind;
using kt::workspace::Grid;
using kt::workspace::linesGrid;

namespace {

// A page of a newer style is written only where the format writes a page;
// otherwise the pieces are those of the Classic split.
bool styled(const SplitRequest& request) {
  return !pageStyle(request.page).classic() && formatHasPage(request.format);
}
bool styled(const SplitRun& run) { return styled(run.request()); }

// The page shows a deep-zoom pyramid, whose tiles are cut instead of the
// layout's pieces.
bool zoomed(const SplitRequest& request) {
  return pageStyle(request.page).pyramid && formatHasPage(request.format);
}

// The picture's size as the split takes it: lossless JPEG pieces take it
// from the picture's JPEG data.
QSize pictureSize(const SplitRequest& request) {
  if (losslessJpegPieces(request) && request.jpegSource) return request.jpegSource->size();
  if (request.rows != nullptr) return {request.rows->width(), request.rows->height()};
  return request.picture.size();
}

Grid layoutGrid(QSize size, const SplitRequest& request, const EqualLayout& layout) {
  // Lossless JPEG pieces: the cuts of a count go to the block grid.
  std::optional<kt::jpeg::BlockGrid> blockGrid;
  if (losslessJpegPieces(request) && request.jpegSource) {
    blockGrid = request.jpegSource->grid();
  }
  return equalGrid(size, equalChoice(layout), blockGrid);
}

Grid layoutGrid(QSize size, const SplitRequest&, const LinesLayout& layout) {
  return linesGrid(size.width(), size.height(), layout.store);
}

// The files a piece of the layout is written as: one in every format the
// page offers, at every density.
std::size_t filesPerPiece(const SplitRequest& request) {
  return offeredFormats(request).size() * static_cast<std::size_t>(std::max(1, request.density));
}

// The pieces of a grid: one a cell, on every page that shows the pieces
// (each style shows a grid's cells as they are), or the whole picture;
// each as all its files.
std::size_t gridPieces(const Grid& grid, const SplitRequest& request) {
  const std::size_t files = filesPerPiece(request);
  if (styled(request) && pageStyle(request.page).wholePicture) return files;
  return static_cast<std::size_t>(grid.columns()) * static_cast<std::size_t>(grid.rows()) * files;
}

// The pieces of the rectangles: the live cells, or those the style's page
// shows (the e-mail page may cut a cell in two).
std::size_t rectPieces(const RectGrid& grid, QSize size, const SplitRequest& request,
                       const RectsLayout& layout) {
  if (styled(request)) {
    const QString extension = pieceExtension(request.format, LayoutKind::CustomPieces);
    return styledPage(rectPageModel(grid, layout.rects, size.width(), size.height(),
                                    request.pictureName, extension),
                      LayoutKind::CustomPieces, request)
               .pieces.size() *
           filesPerPiece(request);
  }
  return static_cast<std::size_t>(
      std::count_if(grid.cells.begin(), grid.cells.end(),
                    [](const kt::workspace::TMRect& cell) { return !isCleared(cell); }));
}

std::size_t layoutPieces(QSize size, const SplitRequest& request, const EqualLayout& layout) {
  return gridPieces(layoutGrid(size, request, layout), request);
}
std::size_t layoutPieces(QSize size, const SplitRequest& request, const LinesLayout& layout) {
  return gridPieces(layoutGrid(size, request, layout), request);
}
std::size_t layoutPieces(QSize size, const SplitRequest& request, const RectsLayout& layout) {
  return rectPieces(buildRectGrid(layout.rects, size.width(), size.height()), size, request,
                    layout);
}

// The bytes the pieces will take where they are known before they are cut:
// lossless JPEG pieces (the picture's coded data and every piece's
// headers) and BMP pieces (3 bytes a pixel and each file's headers); 0
// when they are not.
int64_t knownPieceBytes(std::size_t pieces, QSize size, const SplitRequest& request) {
  if (losslessJpegPieces(request) && request.jpegSource) {
    return request.jpegSource->outputBytes(pieces);
  }
  if (request.format == Format::Bmp) {
    // The headers, and each row padded to 4 bytes in the narrowest piece.
    constexpr int64_t kHeaders = 54 + 3;
    return int64_t{size.width()} * size.height() * 3 +
           static_cast<int64_t>(pieces) * (kHeaders + 3 * int64_t{size.height()});
  }
  return 0;
}

// Before the output folder is made: the pieces within the limit, and
// those of known size within the folder's free space above the space a
// split keeps free. Coded pieces are not guessed at: their run stops where
// the free space would go below it (SplitRun).
void checkPieceCount(std::size_t pieces, QSize size, const SplitRequest& request) {
  if (pieces > request.maxPieces) throw TooManyPieces(pieces, request.maxPieces);
  if (request.planOnly) return;
  const int64_t bytes = knownPieceBytes(pieces, size, request);
  if (bytes > 0) {
    kt::raster::checkFreeSpace(request.startDir, bytes,
                               QStringLiteral("The split of %1 pieces").arg(pieces), true);
  }
}

// Pieces for several densities need a page that offers them; a deep-zoom
// viewer shows every screen's density from its pyramid already.
void checkDensity(const SplitRequest& request) {
  if (request.density < 1 || request.density > kt::pages::kMostDensity) {
    throw kt::Error("The density " + std::to_string(request.density) +
                    " is not 1, 2 or 3 pixels per CSS pixel.");
  }
  if (request.density == 1 || zoomed(request)) return;
  if (!formatHasPage(request.format)) {
    throw kt::Error(
        "Pieces for several densities are for a page, and BMP pieces have none: choose JPEG, "
        "GIF, PNG or WebP with the responsive, email or map page.");
  }
  if (!styled(request)) {
    throw kt::Error(
        "The classic page shows every piece at one density: pieces for several densities need "
        "the responsive, email or map page.");
  }
  if (losslessJpegPieces(request)) {
    throw kt::Error(
        "Lossless JPEG pieces keep the picture's own pixels, and the pieces of the lower "
        "densities are resampled: leave out --lossless or the density.");
  }
}

SplitResult withDensityWarning(SplitResult result, const SplitRequest& request) {
  if (request.density > 1) {
    result.warnings.append(QStringLiteral(
        "The zoom page takes no density: its viewer loads the pyramid's levels that the screen's "
        "pixels need, so the pyramid is written once."));
  }
  return result;
}

void splitGridLayout(const PictureRows& picture, const Grid& grid, LayoutKind layout,
                     SplitRun& run) {
  if (styled(run)) {
    const QString extension = pieceExtension(run.request().format, layout);
    splitStyled(picture, gridPageModel(grid, layout, run.request().pictureName, extension), layout,
                RasterKind::Direct24, run);
  } else {
    splitGrid(picture, grid, layout, run);
  }
}

// Each layout checks its data, and the count of its pieces, before the run
// is opened, so that a layout that cannot be cut fails before anything is
// written.
SplitResult runLayout(const PictureRows& picture, QSize size, const SplitRequest& request,
                      const EqualLayout& layout) {
  const Grid grid = layoutGrid(size, request, layout);
  checkPieceCount(gridPieces(grid, request), size, request);
  SplitRun run(request);
  run.open();
  splitGridLayout(picture, grid, LayoutKind::EqualPieces, run);
  return run.finish();
}

SplitResult runLayout(const PictureRows& picture, QSize size, const SplitRequest& request,
                      const LinesLayout& layout) {
  const Grid grid = layoutGrid(size, request, layout);
  checkPieceCount(gridPieces(grid, request), size, request);
  SplitRun run(request);
  run.open();
  splitGridLayout(picture, grid, LayoutKind::CustomLines, run);
  return run.finish();
}

// The grid is built, and a layout of too many cells refused, before the
// output folder is made.
SplitResult runLayout(const PictureRows& picture, QSize size, const SplitRequest& request,
                      const RectsLayout& layout) {
  const RectGrid grid = buildRectGrid(layout.rects, size.width(), size.height());
  checkPieceCount(rectPieces(grid, size, request, layout), size, request);
  SplitRun run(request);
  run.open();
  if (styled(run)) {
    const QString extension = pieceExtension(request.format, LayoutKind::CustomPieces);
    splitStyled(picture,
                rectPageModel(grid, layout.rects, size.width(), size.height(), request.pictureName,
                              extension),
                LayoutKind::CustomPieces, RasterKind::Device, run);
  } else {
    splitRects(picture, size.width(), grid, layout.rects, run);
  }
  return run.finish();
}

// Lossless JPEG pieces are cut from the picture's JPEG data alone; a layout
// off its block grid is refused. A page that shows the whole picture as one
// file cuts no piece of the layout, and the whole picture always qualifies.
SplitResult runLossless(const SplitRequest& request) {
  if (!request.jpegSource) {
    throw kt::Error(
        "Lossless JPEG pieces are cut from the picture's own JPEG data, and this picture is not "
        "a JPEG file.");
  }
  const QSize size = request.jpegSource->size();
  if (!pageStyle(request.page).wholePicture) {
    checkLosslessLayout(request.layout, size, request.jpegSource->grid());
  }
  // Pieces are cut while the coefficients are still being read.
  SplitRequest reading = request;
  if (reading.arrival == nullptr) reading.arrival = request.jpegSource->arrival();
  const kt::raster::WholePicture noPixels{Picture()};
  return std::visit([&](const auto& layout) { return runLayout(noPixels, size, reading, layout); },
                    request.layout);
}

}  // namespace

bool offersFormats(PageStyle page, Format format) {
  return pageStyle(page).offersFormats && formatHasPage(format);
}

std::vector<Format> alsoFormatsFor(PageStyle page, Format format, std::span<const Format> chosen) {
  std::vector<Format> formats;
  if (!offersFormats(page, format)) return formats;
  for (const Format& f : chosen) {
    if (f != format && std::find(formats.begin(), formats.end(), f) == formats.end()) {
      formats.push_back(f);
    }
  }
  return formats;
}

std::vector<Format> offeredFormats(const SplitRequest& request) {
  std::vector<Format> formats;
  if (offersFormats(request.page, request.format)) formats = request.alsoFormats;
  formats.push_back(request.format);
  return formats;
}

void checkFormats(const SplitRequest& request) {
  std::vector<Format> formats = request.alsoFormats;
  formats.push_back(request.format);
  kt::pieces::checkFormatList(formats);
  const PageStyleRow& style = pageStyle(request.page);
  if (!request.alsoFormats.empty() && style.singleFormat != nullptr) {
    const QString last = QString::fromLatin1(request.format.id.data(),
                                             static_cast<qsizetype>(request.format.id.size()));
    throw kt::Error(QStringLiteral("The %1 page cannot offer %2 ahead of %3: %4; choose %3 alone")
                        .arg(QString::fromLatin1(style.caption).toLower(),
                             kt::pieces::formatListText(request.alsoFormats), last,
                             QString::fromLatin1(style.singleFormat))
                        .toStdString());
  }
  // Lossless coding, of the pieces that are written.
  if (!request.lossless) return;
  const std::vector<Format> written = offeredFormats(request);
  for (const Format& f : written) {
    if (!pieceFormat(f).takesLossless()) {
      throw kt::Error(std::string(f.id) + " pieces have no lossless coding");
    }
  }
  if (written.size() > 1) {
    throw kt::Error("Lossless pieces are of one format, not " +
                    kt::pieces::formatListText(written).toStdString());
  }
}

SplitResult runSplit(const SplitRequest& request) {
  // An unknown format or style, formats that cannot go together, or a bad
  // base address fail before anything is written.
  checkFormats(request);
  const PageStyleRow& style = pageStyle(request.page);
  if (style.takesBaseUrl) checkBaseUrl(request.baseUrl);
  checkDensity(request);
  // The zoom page cuts no layout; its full-resolution tiles may be cut from
  // the picture's JPEG data, its smaller levels are made from the pixels.
  if (zoomed(request)) checkZoom(request);
  if (losslessJpegPieces(request) && !zoomed(request)) return runLossless(request);
  if (request.rows != nullptr) {
    const kt::raster::WholePicture noPixels{Picture()};
    const PictureRows& rows = request.planOnly ? noPixels : *request.rows;
    if (zoomed(request)) {
      return withDensityWarning(splitZoom(rows, pictureSize(request), request), request);
    }
    return std::visit(
        [&](const auto& layout) { return runLayout(rows, pictureSize(request), request, layout); },
        request.layout);
  }
  // A plan reads no pixel, only the picture's size.
  const kt::raster::WholePicture picture(request.planOnly ? Picture() : request.picture);
  const QSize size = request.picture.size();
  if (zoomed(request)) return withDensityWarning(splitZoom(picture, size, request), request);
  return std::visit([&](const auto& layout) { return runLayout(picture, size, request, layout); },
                    request.layout);
}

TooManyPieces::TooManyPieces(std::size_t pieces, std::size_t limit)
    : kt::Error(QStringLiteral("The split would write %1 pieces, more than the limit of %2")
                    .arg(pieces)
                    .arg(limit)
                    .toStdString()),
      m_pieces(pieces),
      m_limit(limit) {}

std::size_t pieceCount(const SplitRequest& request) {
  const QSize size = pictureSize(request);
  if (zoomed(request)) return zoomPieceCount(size, request);
  return std::visit([&](const auto& layout) { return layoutPieces(size, request, layout); },
                    request.layout);
}

QString manyPiecesQuestion(std::size_t pieces, std::size_t limit) {
  return QString::fromStdString(TooManyPieces(pieces, limit).what()) +
         QStringLiteral(".\nDo you want to write them all?");
}

SplitResult planSplit(const SplitRequest& request) {
  SplitRequest plan = request;
  plan.planOnly = true;
  plan.progress = nullptr;
  plan.arrival = nullptr;
  plan.gifReduction = nullptr;
  return runSplit(plan);
}

QString savedMessage(const QString& startDir, const QString& pictureName) {
  return "All pieces of image was saved in " + QDir::toNativeSeparators(startDir) +
         QDir::separator() + pictureName + " directory!";
}

QString previewQuestion(const QString& startDir, const QString& pictureName) {
  return savedMessage(startDir, pictureName) + "\n\rDo you want to preview " + pictureName +
         ".htm file?";
}

QString completionMessage(Format format, const QString& startDir, const QString& pictureName) {
  return formatHasPage(format) ? previewQuestion(startDir, pictureName)
                               : savedMessage(startDir, pictureName);
}

}  // namespace kt::split
