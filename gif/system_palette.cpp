#include "gif/system_palette.h"

namespace kt::gif {

const std::array<Rgb, 20>& defaultPalette() {
  static constexpr std::array<Rgb, 20> kColors = {{
      {0, 0, 0},        // black
      {128, 0, 0},      // dark red
      {0, 128, 0},      // dark green
      {128, 128, 0},    // dark yellow
      {0, 0, 128},      // dark blue
      {128, 0, 128},    // dark magenta
      {0, 128, 128},    // dark cyan
      {192, 192, 192},  // light grey
      {192, 220, 192},  // money green
      {166, 202, 240},  // sky blue
      {255, 251, 240},  // cream
      {160, 160, 164},  // medium grey
      {128, 128, 128},  // dark grey
      {255, 0, 0},      // red
      {0, 255, 0},      // green
      {255, 255, 0},    // yellow
      {0, 0, 255},      // blue
      {255, 0, 255},    // magenta
      {0, 255, 255},    // cyan
      {255, 255, 255},  // white
  }};
  return kColors;
}

}  // namespace kt::gif
