#include "split/grid_split.h"

#include "split/grid_page.h"

namespace kt::split {

void splitGrid(const QImage& picture, const Grid& grid, LayoutKind layout, SplitRun& run) {
  for (const QByteArray& line : gridBodyStartLines(layout)) run.appendLine(line);
  const QString& pictureName = run.request().pictureName;
  const QString extension = pieceExtension(run.request().format, layout);
  for (int r = 1; r <= grid.rows(); ++r) {
    run.appendLine("<TR>");
    const int top = grid.ys[static_cast<std::size_t>(r - 1)];
    const int height = grid.ys[static_cast<std::size_t>(r)] - top;
    for (int c = 1; c <= grid.columns(); ++c) {
      const int left = grid.xs[static_cast<std::size_t>(c - 1)];
      const int width = grid.xs[static_cast<std::size_t>(c)] - left;
      const QString name = gridPieceName(layout, pictureName, r, c);
      run.savePiece(PieceRaster::cut(picture, left, top, width, height, RasterKind::Direct24), name,
                    layout);
      run.appendLine(gridCellLine(name, extension, width, height));
    }
    run.appendLine("</TR>");
  }
}

}  // namespace kt::split
