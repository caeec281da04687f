/*
 * Finds the nearest palette entry for a colour and remembers the answer per colour cell. The
 * constructor seeds the cells that palette colours fall into, and search fills in others as they
 * are asked for.
 */
#include "gif/fast_color_lookup.h"

namespace kt::gif {

TFastColorLookup::TFastColorLookup(const std::vector<Rgb>& palette) {
  m_count = palette.size() < 256 ? static_cast<int>(palette.size()) : 256;
  m_inverse.fill(-1);
  for (int i = 0; i < m_count; ++i) {
    const Rgb& c = palette[static_cast<std::size_t>(i)];
    m_red[static_cast<std::size_t>(i)] = c.r;
    m_green[static_cast<std::size_t>(i)] = c.g;
    m_blue[static_cast<std::size_t>(i)] = c.b;
    int16_t& cell = m_inverse[static_cast<std::size_t>(cellOf(c.r, c.g, c.b))];
    // When several entries share a cell, the lowest index keeps it.
    if (cell < 0) cell = static_cast<int16_t>(i);
  }
}

uint8_t TFastColorLookup::search(int cell, uint8_t r, uint8_t g, uint8_t b) {
  std::array<int16_t, 256> distance;
  for (int i = 0; i < 256; ++i) {
    const int dr = m_red[static_cast<std::size_t>(i)] - r;
    const int dg = m_green[static_cast<std::size_t>(i)] - g;
    const int db = m_blue[static_cast<std::size_t>(i)] - b;
    // The sum of the three channel differences is at most 3 * 255 = 765, which fits in int16_t.
    distance[static_cast<std::size_t>(i)] =
        static_cast<int16_t>((dr < 0 ? -dr : dr) + (dg < 0 ? -dg : dg) + (db < 0 ? -db : db));
  }
  int best = 0;
  for (int i = 1; i < m_count; ++i)
    if (distance[static_cast<std::size_t>(i)] < distance[static_cast<std::size_t>(best)]) best = i;
  m_inverse[static_cast<std::size_t>(cell)] = static_cast<int16_t>(best);
  return static_cast<uint8_t>(best);
}

}  // namespace kt::gif
