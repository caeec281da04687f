#include "split/lossless_layout.h"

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

void checkLosslessLayout(const SplitLayout& layout, QSize picture, kt::jpeg::BlockGrid grid) {
  if (const auto cut = firstOffGridCut(layout, picture, grid)) {
    throw kt::Error(kt::jpeg::offGridMessage(*cut, grid).toStdString());
  }
}

}  // namespace kt::split
