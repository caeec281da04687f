#pragma once

#include <QString>
#include <cstdint>

#include "picture/picture_adjust.h"
#include "picture/picture_budget.h"
#include "picture/picture_loader.h"

namespace kt::picture {

// The reductions a JPEG decoder makes in its inverse DCT, least first.
constexpr int kPreviewReductions[] = {2, 4, 8};

// The least reduction (2, 4 or 8) that brings a picture of this size within
// `allowedPixels`, each side divided and rounded up as the decoder does; 0
// when even the greatest does not.
int previewReduction(int64_t width, int64_t height, int64_t allowedPixels);

// Reads a JPEG picture beyond its budget as a preview: decoded at the
// least reduction that fits the budget, so only the preview's pixels are
// allocated, then turned upright and converted as `adjust` allows. The
// full size is checked against the program's hard limits and against what
// the file can hold; a picture that no reduction brings within the budget
// throws PictureTooLarge (Budget) as loadPicture does. The result names
// its reduction and the picture's full (upright) size.
LoadedPicture loadPreview(const QString& path, const PictureBudget& budget,
                          const AdjustOptions& adjust);

}  // namespace kt::picture
