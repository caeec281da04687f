#pragma once

#include "pieces/piece_format.h"
#include "raster/picture_rows.h"
#include "split/split_run.h"
#include "workspace/grid_layout.h"

namespace kt::split {

using kt::pieces::LayoutKind;
using kt::raster::PictureRows;
using kt::workspace::Grid;

// Cuts the picture along the grid and appends the page body: row by row from
// the top, left to right within a row, each piece is cut, saved, and then
// given its table cell. The run must be open.
void splitGrid(const PictureRows& picture, const Grid& grid, LayoutKind layout, SplitRun& run);

}  // namespace kt::split
