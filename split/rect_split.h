#pragma once

#include <span>

#include "pages/rect_page.h"
#include "raster/picture_rows.h"
#include "split/split_run.h"
#include "workspace/tmrect.h"

namespace kt::split {

using kt::pages::RectGrid;
using kt::raster::PictureRows;

// Splits the picture along a rectangle grid. Appends the rollover script,
// the body start and the table line, saves the transparent spacer "0" + E
// (GIF data whatever the format), appends the spacer row and the rows, and
// only then cuts every live cell, in cell order, as a device raster saved
// as its number + E. The run must be open; the picture must carry no
// outlines.
void splitRects(const PictureRows& picture, int pictureWidth, const RectGrid& grid,
                std::span<const workspace::TMRect> rects, SplitRun& run);

}  // namespace kt::split
