#include "split/grid_split.h"

#include "pages/grid_page.h"
#include "pieces/piece_job.h"

namespace kt::split {

using kt::pages::gridBodyStartLines;
using kt::pages::gridCellLine;
using kt::pages::gridPieceName;
using kt::pieces::LayoutKind;
using kt::pieces::pieceExtension;
using kt::pieces::PieceJob;
using kt::pieces::PiecePlan;
using kt::raster::RasterKind;
using kt::workspace::Grid;

void splitGrid(const PictureRows& picture, const Grid& grid, LayoutKind layout, SplitRun& run) {
  for (const QByteArray& line : gridBodyStartLines(layout)) run.appendLine(line);
  const QString& pictureName = run.request().pictureName;
  const QString extension = pieceExtension(run.request().format, layout);
  for (int r = 1; r <= grid.rows(); ++r) {
    run.appendLine("<TR>");
    const int height =
        grid.ys[static_cast<std::size_t>(r)] - grid.ys[static_cast<std::size_t>(r - 1)];
    for (int c = 1; c <= grid.columns(); ++c) {
      const int width =
          grid.xs[static_cast<std::size_t>(c)] - grid.xs[static_cast<std::size_t>(c - 1)];
      run.appendLine(
          gridCellLine(gridPieceName(layout, pictureName, r, c), extension, width, height));
    }
    run.appendLine("</TR>");
  }

  // The pieces row by row from the top, left to right within a row. A
  // page cell follows its piece; as the page is only written once every
  // piece is saved, the cells can be appended first.
  const auto columns = static_cast<std::size_t>(grid.columns());
  PiecePlan plan;
  plan.count = columns * static_cast<std::size_t>(grid.rows());
  plan.job = [&grid, &pictureName, &extension, layout, columns](std::size_t index) {
    const std::size_t row = index / columns;
    const std::size_t column = index % columns;
    PieceJob job;
    job.left = grid.xs[column];
    job.top = grid.ys[row];
    job.width = grid.xs[column + 1] - job.left;
    job.height = grid.ys[row + 1] - job.top;
    job.kind = RasterKind::Direct24;
    job.fileName = gridPieceName(layout, pictureName, static_cast<int>(row) + 1,
                                 static_cast<int>(column) + 1) +
                   extension;
    return job;
  };
  run.savePieces(picture, plan, layout);
}

}  // namespace kt::split
