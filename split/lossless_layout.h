#pragma once

#include <QSize>
#include <QString>
#include <optional>

#include "jpeg/block_grid.h"
#include "pages/zoom_pyramid.h"
#include "split/split_command.h"

namespace kt::split {

// The first cut of the layout that starts a piece off the block grid of a
// picture of this size (vertical cuts from the left, then horizontal ones
// from the top), once the cuts of a count are rounded to the grid as the
// split rounds them; nullopt when every piece can be cut without loss. Fails
// as the split would on a layout that cannot be cut at all.
std::optional<kt::jpeg::OffGridCut> firstOffGridCut(const SplitLayout& layout, QSize picture,
                                                    kt::jpeg::BlockGrid grid);

// Throws kt::Error with the refusal message when the layout does not
// qualify for lossless JPEG pieces.
void checkLosslessLayout(const SplitLayout& layout, QSize picture, kt::jpeg::BlockGrid grid);

// Why the full-resolution level of a deep-zoom pyramid of this picture
// cannot be cut from its JPEG data with these tiles (every tile but the
// first of a row or column must start on the block grid: no overlap, and a
// tile size that is a multiple of the grid); empty when it can.
QString zoomLosslessProblem(const kt::pages::ZoomTiles& tiles, QSize picture,
                            kt::jpeg::BlockGrid grid);

}  // namespace kt::split
