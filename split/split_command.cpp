#include "split/split_command.h"

#include <QDir>
#include <type_traits>

#include "split/file_output.h"
#include "split/grid_layout.h"
#include "split/grid_page.h"
#include "split/output_folder.h"
#include "split/piece_encoder.h"
#include "split/piece_raster.h"

namespace kt::split {

namespace {

// The grid a layout cuts and how its pieces are named.
struct GridPlan {
  Grid grid;
  LayoutKind layout;
};

GridPlan planLayout(const QImage& picture, const SplitLayout& layout) {
  return std::visit(
      [&picture](const auto& l) -> GridPlan {
        using L = std::decay_t<decltype(l)>;
        if constexpr (std::is_same_v<L, EqualLayout>) {
          return {equalGrid(picture.width(), picture.height(), l.pieceWidth, l.pieceHeight),
                  LayoutKind::EqualPieces};
        } else {
          return {linesGrid(picture.width(), picture.height(), l.store), LayoutKind::CustomLines};
        }
      },
      layout);
}

// Row by row from the top, left to right within a row: cut the piece, save
// it, then append its cell.
void splitGrid(const QImage& picture, const GridPlan& plan, const SplitRequest& request,
               SplitResult& result) {
  const bool page = formatHasPage(request.format);
  const QString extension = pieceExtension(request.format, plan.layout);
  const Grid& grid = plan.grid;
  for (int r = 1; r <= grid.rows(); ++r) {
    if (page) result.pageLines.append("<TR>");
    const int top = grid.ys[static_cast<std::size_t>(r - 1)];
    const int height = grid.ys[static_cast<std::size_t>(r)] - top;
    for (int c = 1; c <= grid.columns(); ++c) {
      const int left = grid.xs[static_cast<std::size_t>(c - 1)];
      const int width = grid.xs[static_cast<std::size_t>(c)] - left;
      const QString name = gridPieceName(plan.layout, request.pictureName, r, c);
      const PieceRaster raster =
          PieceRaster::cut(picture, left, top, width, height, RasterKind::Direct24);
      result.files.append(savePiece(raster, result.outputFolder, name, request.format,
                                    request.quality, plan.layout));
      if (page) result.pageLines.append(gridCellLine(name, extension, width, height));
    }
    if (page) result.pageLines.append("</TR>");
  }
}

}  // namespace

SplitResult runSplit(const SplitRequest& request) {
  const bool direct = request.picture.format() == QImage::Format_RGB32 ||
                      request.picture.format() == QImage::Format_ARGB32;
  const QImage picture =
      direct ? request.picture : request.picture.convertToFormat(QImage::Format_RGB32);

  const GridPlan plan = planLayout(picture, request.layout);

  SplitResult result;
  result.outputFolder = makeOutputFolder(request.startDir, request.pictureName);
  const bool page = formatHasPage(request.format);
  if (page) {
    result.pageLines = pageHeadLines(request.pictureName);
    result.pageLines += gridBodyStartLines(plan.layout);
  }
  splitGrid(picture, plan, request, result);
  if (page) {
    result.pageLines += pageEndLines();
    result.pagePath = QDir(result.outputFolder).filePath(request.pictureName + ".htm");
    saveFileAtomically(result.pagePath, pageFileBytes(result.pageLines));
    result.files.append(result.pagePath);
  }
  return result;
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
