#pragma once

#include <array>
#include <cstdint>

namespace kt::jpeg {

// A quantisation table in natural (row by row) order, as libjpeg holds it.
using QuantTable = std::array<std::uint16_t, 64>;

// The JPEG quality (1 to 100) whose scaling of the standard luminance table
// is nearest to `luminance`, as libjpeg's jpeg_set_quality scales it (with
// and without the baseline limit of 255): the quality a picture was stored
// at, as image tools estimate it. A table written by libjpeg at quality q
// gives q back.
int estimatedQuality(const QuantTable& luminance);

}  // namespace kt::jpeg
