#pragma once

#include <QSize>
#include <cstddef>

#include "raster/picture_rows.h"
#include "split/split_command.h"

namespace kt::split {

// The split of a page style that shows a deep-zoom pyramid (the zoom
// page), in a format that writes a page: the layout is not cut (the rectangles of a rectangle
// layout become the page's overlays); the picture and its halves are cut
// into the tiles of SplitRequest::zoomTiles, named and described as its layout says
// (pages/zoom_layout.h: NAME_files/LEVEL/COLUMN_ROW.EXT and NAME.dzi, or NAME/REGION/SIZE/0/
// default.EXT and NAME/info.json), the page's one picture for browsers without script (NAME.EXT, a
// level of the pyramid), the viewer's files in their folder beside the page, and the page.

// Refuses, before anything is written, what the zoom page cannot be made
// of: tiles in a format other than JPEG, PNG or WebP, a tile size or
// overlap out of range, lossless JPEG tiles without the picture's JPEG data
// or off its block grid (zoomLosslessProblem), a viewer that is not there.
void checkZoom(const SplitRequest& request);

// The tiles and the picture of the pyramid of a picture of this size.
std::size_t zoomPieceCount(QSize size, const SplitRequest& request);

// Writes the pyramid and the page. With lossless JPEG pieces, the tiles of
// the full-resolution level are cut from the request's jpegSource (read
// alongside the picture's rows, holding only the rows of blocks its tiles
// still need) and only the smaller levels are compressed. The tiles are cut in one pass over the
// picture's rows from the top (its halves made as they come), in the order
// of the picture's rows they wait for, so that a streamed picture is held
// only as far as its tiles and the halving still need it; they are encoded
// on every worker thread and committed in that order. Refuses what
// checkZoom refuses, and a pyramid of more pieces than the request's
// maxPieces.
SplitResult splitZoom(const kt::raster::PictureRows& picture, QSize size,
                      const SplitRequest& request);

}  // namespace kt::split
