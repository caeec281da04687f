#include "split/lossless_layout.h"

#include <vector>

#include "platform/error.h"
#include "split/grid_layout.h"
#include "split/rect_page.h"

namespace kt::split {

namespace {

struct Cuts {
  std::vector<int> xs;
  std::vector<int> ys;
};

// The cuts of a count are rounded to the block grid, as the split rounds
// them for lossless pieces.
Cuts cutsOf(const EqualLayout& layout, QSize picture, kt::workspace::BlockGrid blockGrid) {
  const Grid grid = equalGrid(picture, equalChoice(layout), blockGrid);
  return {grid.xs, grid.ys};
}

Cuts cutsOf(const LinesLayout& layout, QSize picture, kt::workspace::BlockGrid) {
  const Grid grid = linesGrid(picture.width(), picture.height(), layout.store);
  return {grid.xs, grid.ys};
}

// Every rectangle edge divides the picture, so every one starts a piece
// unless it lies on the picture's edge.
Cuts cutsOf(const RectsLayout& layout, QSize picture, kt::workspace::BlockGrid) {
  Cuts cuts;
  rectEdgeLists(layout.rects, picture.width(), picture.height(), cuts.xs, cuts.ys);
  return cuts;
}

}  // namespace

std::optional<kt::workspace::OffGridCut> firstOffGridCut(const SplitLayout& layout, QSize picture,
                                                         kt::workspace::BlockGrid grid) {
  const Cuts cuts = std::visit([&](const auto& l) { return cutsOf(l, picture, grid); }, layout);
  return kt::workspace::firstOffGridCut(cuts.xs, cuts.ys, picture, grid);
}

void checkLosslessLayout(const SplitLayout& layout, QSize picture, kt::workspace::BlockGrid grid) {
  if (const auto cut = firstOffGridCut(layout, picture, grid)) {
    throw kt::Error(kt::workspace::offGridMessage(*cut, grid).toStdString());
  }
}

}  // namespace kt::split
