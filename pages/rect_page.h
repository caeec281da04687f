#pragma once

#include <QByteArray>
#include <QString>
#include <span>
#include <vector>

#include "pages/page_text.h"
#include "workspace/tmrect.h"

namespace kt::pages {

// Room in the cell list of a rectangle page.
constexpr int kMaxRectCells = 1000;

// The grid of a rectangle page. The picture is divided along every
// rectangle edge; grid cells of the same rectangle, or of none, are merged
// into cells that span several bands, and every live cell becomes a piece
// and a table cell.
struct RectGrid {
  // Edge positions, ascending and without repeats: 0, every rectangle edge
  // and the picture's width (xs) or height (ys). Both are empty when there
  // is no rectangle. Column band c (from 1) covers x from xs[c - 1] to
  // xs[c] - 1, row band r likewise from ys.
  std::vector<int> xs;
  std::vector<int> ys;
  // The cell list, cell n (from 1) at index n - 1, row bands top to bottom
  // and left to right within a band. A merged-away cell is cleared: its
  // four corners are 0. A live cell keeps its band `row` and `col`.
  std::vector<workspace::TMRect> cells;
  // The owner of each cell as merged (rectangle number from 1, 0 for none
  // and for cleared cells).
  std::vector<int> owners;

  int columns() const { return xs.empty() ? 0 : static_cast<int>(xs.size()) - 1; }
  int rows() const { return ys.empty() ? 0 : static_cast<int>(ys.size()) - 1; }
};

bool isCleared(const workspace::TMRect& cell);

// The edge lists alone. Every edge is clamped to the picture and a
// rectangle with swapped corners counts with its corners in order, so the
// bands lie inside the picture and none is empty.
void rectEdgeLists(std::span<const workspace::TMRect> rects, int width, int height,
                   std::vector<int>& xs, std::vector<int>& ys);

// The whole grid: edge lists, cell list, merging across then down, owners.
// Fails with "This layout needs N cells; at most 1000 can be written." when
// the bands would make more cells than the list holds; nothing is made then.
RectGrid buildRectGrid(std::span<const workspace::TMRect> rects, int width, int height);

// The rollover script of the page head, 38 lines.
PageLines rectScriptLines();

// Body start and table line: the table is as wide as the picture.
PageLines rectBodyStartLines(int pictureWidth);

// The table rows: the spacer row giving every column band its width, then
// each row band with the lines of the live cells that start in it and a row
// spacer giving the band its height. `extension` is that of the pieces; the
// spacer is "0" + extension.
PageLines rectTableLines(const RectGrid& grid, std::span<const workspace::TMRect> rects,
                         const QString& extension);

// The table cell of live cell `number`; `owner` is its rectangle or null.
// The rectangle's texts go in as attribute text (& " < > as character
// references, an apostrophe of the mouse-over image escaped for the script
// string), which leaves plain texts as they are. A link that is empty or
// just "http://" is left out, the picture and its rollover stay; an empty
// mouse-over image gets no rollover handlers.
QByteArray rectCellLine(const workspace::TMRect& cell, int number, const QString& extension,
                        const workspace::TMRect* owner);

}  // namespace kt::pages
