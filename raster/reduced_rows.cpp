/*
 * Averages blocks of pixels as rows pass from a reader to another sink. The reader writes each row
 * into one reused buffer, takeRow() adds it to the block sums, and handOn() turns those into a row
 * written straight into the next sink's memory. A null from that sink makes rowToFill() return
 * null from then on.
 */
#include "raster/reduced_rows.h"

#include <algorithm>
#include <cstddef>

namespace kt::raster {

ReducedRows::ReducedRows(int width, int height, int reduction, RowSink& to)
    : m_width(width),
      m_height(height),
      m_reduction(reduction),
      m_to(to),
      m_row(static_cast<std::size_t>(width)),
      m_sums(static_cast<std::size_t>(reducedSide(width, reduction)) * 4, 0) {}

uint32_t* ReducedRows::rowToFill(int y) {
  // The row asked for before is filled in full.
  takeRow();
  // The rows come from the top, one after the other.
  if (m_stopped || y != m_taken || y >= m_height) return nullptr;
  m_filling = y;
  return m_row.data();
}

void ReducedRows::rowsFilled(int rows) {
  if (m_filling >= 0 && rows > m_filling) takeRow();
}

void ReducedRows::takeRow() {
  if (m_filling < 0) return;
  // Both rowToFill() and rowsFilled() get here; clearing this first means a row is summed once,
  // whichever call comes first.
  m_filling = -1;
  const uint32_t* pixel = m_row.data();
  uint32_t* sums = m_sums.data();
  for (int left = 0; left < m_width; left += m_reduction, sums += 4) {
    for (const uint32_t* end = pixel + std::min(m_reduction, m_width - left); pixel < end;
         ++pixel) {
      const uint32_t alpha = *pixel >> 24;
      // A colour sum grows by at most 255 * 255 a pixel, so 32 bits hold blocks up to 256 x 256,
      // rounding included.
      sums[0] += alpha;
      sums[1] += alpha * (*pixel >> 16 & 0xFF);
      sums[2] += alpha * (*pixel >> 8 & 0xFF);
      sums[3] += alpha * (*pixel & 0xFF);
    }
  }
  ++m_taken;
  if (m_taken % m_reduction == 0 || m_taken == m_height) handOn();
}

void ReducedRows::handOn() {
  // With height 10 and reduction 4, this runs after rows 4, 8 and 10, giving y 0, 1, 2 and 4, 4, 2
  // rows.
  const int y = (m_taken - 1) / m_reduction;
  uint32_t* out = m_to.rowToFill(y);
  if (out == nullptr) {
    m_stopped = true;
    return;
  }
  const auto rows = static_cast<uint32_t>(m_taken - y * m_reduction);
  uint32_t* sums = m_sums.data();
  for (int left = 0; left < m_width; left += m_reduction, sums += 4) {
    const uint32_t count = rows * static_cast<uint32_t>(std::min(m_reduction, m_width - left));
    // One opaque red pixel among four clear ones' places in a 2 x 2 block gives alpha (255 + 2) /
    // 4 = 64, yet red stays (65025 + 127) / 255 = 255.
    const uint32_t alpha = sums[0];
    const auto colour = [alpha](uint32_t sum) {
      return alpha == 0 ? 0 : (sum + alpha / 2) / alpha;
    };
    *out++ = (alpha + count / 2) / count << 24 | colour(sums[1]) << 16 | colour(sums[2]) << 8 |
             colour(sums[3]);
  }
  std::fill(m_sums.begin(), m_sums.end(), 0);
  m_to.rowsFilled(y + 1);
}

}  // namespace kt::raster
