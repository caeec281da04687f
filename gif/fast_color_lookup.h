#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gif/color_map.h"

namespace kt::gif {

// Nearest-colour lookup over a palette of up to 256 entries, through an
// inverse table of 15-bit colour cells. A cell belongs to the lowest palette
// entry inside it; an empty cell takes the nearest entry (city-block
// distance, ties to the lower index) of the first colour looked up in it and
// keeps that answer for every later colour of the cell.
class TFastColorLookup {
 public:
  explicit TFastColorLookup(const std::vector<Rgb>& palette);

  uint8_t lookup(uint8_t r, uint8_t g, uint8_t b) {
    const int cell = cellOf(r, g, b);
    const int16_t owner = m_inverse[static_cast<std::size_t>(cell)];
    if (owner >= 0) return static_cast<uint8_t>(owner);
    return search(cell, r, g, b);
  }

  // (blue div 8) * 1024 + (green div 8) * 32 + (red div 8)
  static int cellOf(uint8_t r, uint8_t g, uint8_t b) {
    return ((b >> 3) << 10) | ((g >> 3) << 5) | (r >> 3);
  }

 private:
  uint8_t search(int cell, uint8_t r, uint8_t g, uint8_t b);

  int m_count = 0;
  // The palette split by channel, padded to 256 entries, for a loop the
  // compiler can vectorise.
  std::array<int16_t, 256> m_red{};
  std::array<int16_t, 256> m_green{};
  std::array<int16_t, 256> m_blue{};
  std::array<int16_t, 32768> m_inverse;
};

}  // namespace kt::gif
