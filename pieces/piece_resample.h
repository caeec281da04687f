#pragma once

#include "pieces/piece_job.h"
#include "raster/picture.h"
#include "raster/picture_rows.h"

namespace kt::pieces {

using kt::raster::Picture;

// A piece at a lower density: the job's area of the picture resampled to
// outWidth x outHeight with FFmpeg's swscale and its Lanczos filter (three
// lobes), the picture's rows read once from the top. Colours with alpha
// are weighted by it (premultiplied while they are filtered), so that
// transparent pixels lend no colour to their neighbours. The result is
// Picture::Format::Argb32 when the picture has alpha, else Rgb32.
// Throws kt::Error when the filter cannot be set up for the sizes.
Picture resampledPiece(const kt::raster::PictureRows& picture, const PieceJob& job);

}  // namespace kt::pieces
