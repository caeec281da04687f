#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "picture/picture_adjust.h"
#include "picture/picture_budget.h"
#include "picture/picture_loader.h"

namespace kt::picture {

// The reductions of a preview, least first: those a JPEG decoder makes in
// its inverse DCT, and those the other formats' rows are averaged to.
constexpr int kPreviewReductions[] = {2, 4, 8};

// The least reduction (2, 4 or 8) that brings a picture of this size within
// `allowedPixels`, each side divided and rounded up as the decoder does; 0
// when even the greatest does not.
int previewReduction(int64_t width, int64_t height, int64_t allowedPixels);

// Reads a picture beyond its budget as a preview at the least reduction
// that fits the budget, so that only the preview's pixels are allocated: a
// JPEG picture decoded reduced by libjpeg, a picture of another format
// whose reader hands its rows on from the top (streamPictureFile) averaged
// block by block as its rows arrive (kt::raster::ReducedRows). It is then
// turned upright and converted as `adjust` allows, and damaged data give
// the warning they give loadPicture. The full size is checked against the
// program's hard limits and against what the file can hold; a picture that
// no reduction brings within the budget throws PictureTooLarge (Budget) as
// loadPicture does. The result names its reduction and the picture's full
// (upright) size. Empty for a file whose reader holds the picture whole
// (an interlaced PNG or GIF picture, a run-length bitmap, a lossless WebP
// file, a pipe): that reading takes the memory the budget refuses, so the
// picture is refused as without a preview.
std::optional<LoadedPicture> loadPreview(const QString& path, const PictureBudget& budget,
                                         const AdjustOptions& adjust);

}  // namespace kt::picture
