#pragma once

#include <QImage>

#include "split/grid_layout.h"
#include "split/piece_format.h"
#include "split/split_run.h"

namespace kt::split {

// Cuts the picture along the grid and appends the page body: row by row from
// the top, left to right within a row, each piece is cut, saved, and then
// given its table cell. The run must be open.
void splitGrid(const QImage& picture, const Grid& grid, LayoutKind layout, SplitRun& run);

}  // namespace kt::split
