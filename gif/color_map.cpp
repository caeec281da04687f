/*
 * Fills and searches a GIF colour table and works out its size exponent.
 */
#include "gif/color_map.h"

#include "gif/gif_exception.h"

namespace kt::gif {

void TGIFColorMap::assign(const std::vector<Rgb>& colors) {
  const std::size_t n = colors.size() < kMaxColors ? colors.size() : kMaxColors;
  // Only the colours change; the sorted flag keeps its earlier value.
  m_colors.assign(colors.begin(), colors.begin() + static_cast<std::ptrdiff_t>(n));
}

int TGIFColorMap::add(const Rgb& color) {
  if (count() >= kMaxColors) throw ColorTableOverflow();
  m_colors.push_back(color);
  return count() - 1;
}

int TGIFColorMap::indexOf(const Rgb& color) const {
  int found = -1;
  for (int i = 0; i < count(); ++i) {
    if (m_colors[static_cast<std::size_t>(i)] == color) {
      if (m_sorted) return i;
      // Unsorted tables are scanned to the end, so a later duplicate replaces this match.
      found = i;
    }
  }
  return found;
}

int TGIFColorMap::bitsFor(int count) {
  if (count <= 0) return 0;
  // Five colours give 3, as 4 is too few and 8 is enough.
  int b = 1;
  while (b < 8 && (1 << b) < count) ++b;
  return b;
}

}  // namespace kt::gif
