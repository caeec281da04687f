#include "split/lossless_layout.h"

#include <algorithm>
#include <vector>

#include "pages/rect_page.h"
#include "platform/error.h"
#include "workspace/grid_layout.h"

namespace kt::split {

using kt::pages::rectEdgeLists;
using kt::workspace::Grid;
using kt::workspace::linesGrid;

namespace {

struct Cuts {
  std::vector<int> xs;
  std::vector<int> ys;
};

// The cuts of a count are rounded to the block grid, as the split rounds
// them for lossless pieces.
Cuts cutsOf(const EqualLayout& layout, QSize picture, kt::jpeg::BlockGrid blockGrid) {
  const Grid grid = equalGrid(picture, equalChoice(layout), blockGrid);
  return {grid.xs, grid.ys};
}

Cuts cutsOf(const LinesLayout& layout, QSize picture, kt::jpeg::BlockGrid) {
  const Grid grid = linesGrid(picture.width(), picture.height(), layout.store);
  return {grid.xs, grid.ys};
}

// Every rectangle edge divides the picture, so every one starts a piece
// unless it lies on the picture's edge.
Cuts cutsOf(const RectsLayout& layout, QSize picture, kt::jpeg::BlockGrid) {
  Cuts cuts;
  rectEdgeLists(layout.rects, picture.width(), picture.height(), cuts.xs, cuts.ys);
  return cuts;
}

}  // namespace

std::optional<kt::jpeg::OffGridCut> firstOffGridCut(const SplitLayout& layout, QSize picture,
                                                    kt::jpeg::BlockGrid grid) {
  const Cuts cuts = std::visit([&](const auto& l) { return cutsOf(l, picture, grid); }, layout);
  return kt::jpeg::firstOffGridCut(cuts.xs, cuts.ys, picture, grid);
}

QString zoomLosslessProblem(const kt::pages::ZoomTiles& tiles, QSize picture,
                            kt::jpeg::BlockGrid grid) {
  const bool columns = picture.width() > tiles.size;
  const bool rows = picture.height() > tiles.size;
  if (!columns && !rows) return {};
  if (tiles.overlap != 0) {
    return QStringLiteral(
               "Lossless JPEG tiles cannot overlap: with an overlap of %1, every tile but the "
               "first of a row or column starts off the picture's %2 block grid; use an overlap "
               "of 0.")
        .arg(tiles.overlap)
        .arg(kt::jpeg::gridText(grid));
  }
  // The grid's sides are 8 or 16 pixels, so a multiple of the larger is one of both.
  const int step = std::max(columns ? grid.width : 1, rows ? grid.height : 1);
  if (tiles.size % step == 0) return {};
  const int below = tiles.size / step * step;
  const int above = below + step;
  const QString sizes =
      below > 0 ? QStringLiteral("%1 or %2").arg(below).arg(above) : QString::number(above);
  return QStringLiteral(
             "Lossless JPEG tiles of %1 pixels do not start on the picture's %2 block grid: the "
             "tile size must be a multiple of %3 pixels, such as %4.")
      .arg(tiles.size)
      .arg(kt::jpeg::gridText(grid))
      .arg(step)
      .arg(sizes);
}

void checkLosslessLayout(const SplitLayout& layout, QSize picture, kt::jpeg::BlockGrid grid) {
  if (const auto cut = firstOffGridCut(layout, picture, grid)) {
    throw kt::Error(kt::jpeg::offGridMessage(*cut, grid).toStdString());
  }
}

}  // namespace kt::split
