#pragma once

#include <array>

#include "gif/color_map.h"

namespace kt::gif {

// The 20 static colours of the Windows default palette, in their usual
// order: the first ten sit at the bottom of a 256-entry system palette and
// the last ten at its top.
const std::array<Rgb, 20>& defaultPalette();

}  // namespace kt::gif
