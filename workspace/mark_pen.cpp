#include "workspace/mark_pen.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>

namespace kt::workspace {

namespace {
constexpr uint32_t kInvertMask = 0x00FFFFFFu;
}

void MarkPen::moveTo(int x, int y) {
  m_x = x;
  m_y = y;
  m_phase = 0;
}

void MarkPen::invert(int64_t x, int64_t y) {
  auto* line = reinterpret_cast<uint32_t*>(m_picture->scanLine(static_cast<int>(y)));
  line[x] ^= kInvertMask;
}

void MarkPen::lineTo(int x, int y) {
  const int64_t x0 = m_x, y0 = m_y, x1 = x, y1 = y;
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
  m_x = x1;
  m_y = y1;
  if (steps == 0) return;
  const int64_t startPhase = m_phase;
  m_phase = (m_phase + steps) % kDashPeriod;
  if (m_picture == nullptr || m_picture->isNull()) return;
  const int64_t w = m_picture->width(), h = m_picture->height();
  auto painted = [&](int64_t i) { return (startPhase + i) % kDashPeriod < kDashOn; };

  if (dy == 0 || dx == 0) {
    // Straight lines: visit only the pixels inside the picture.
    const bool horizontal = dy == 0;
    const int64_t fixed = horizontal ? y0 : x0;
    if (fixed < 0 || fixed >= (horizontal ? h : w)) return;
    const int64_t from = horizontal ? x0 : y0;
    const int64_t limit = horizontal ? w : h;
    const int64_t dir = (horizontal ? dx : dy) > 0 ? 1 : -1;
    // i runs over 0..steps-1; position = from + dir*i must lie in [0, limit).
    int64_t lo, hi;
    if (dir > 0) {
      lo = std::max<int64_t>(0, -from);
      hi = std::min<int64_t>(steps - 1, limit - 1 - from);
    } else {
      lo = std::max<int64_t>(0, from - (limit - 1));
      hi = std::min<int64_t>(steps - 1, from);
    }
    for (int64_t i = lo; i <= hi; ++i) {
      if (!painted(i)) continue;
      const int64_t p = from + dir * i;
      if (horizontal) {
        invert(p, fixed);
      } else {
        invert(fixed, p);
      }
    }
    return;
  }

  // Slanted lines (only the rubber band while the mouse moves): Bresenham
  // along the major axis.
  const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const int64_t sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
  int64_t px = x0, py = y0;
  int64_t err = 0;
  for (int64_t i = 0; i < steps; ++i) {
    if (painted(i) && px >= 0 && py >= 0 && px < w && py < h) invert(px, py);
    if (adx >= ady) {
      px += sx;
      err += ady;
      if (2 * err >= adx) {
        py += sy;
        err -= adx;
      }
    } else {
      py += sy;
      err += adx;
      if (2 * err >= ady) {
        px += sx;
        err -= ady;
      }
    }
  }
}

void drawLine(QImage* picture, int x0, int y0, int x1, int y1) {
  MarkPen pen(picture);
  pen.moveTo(x0, y0);
  pen.lineTo(x1, y1);
}

}  // namespace kt::workspace
