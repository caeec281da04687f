#include "workspace/mark_pen.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "raster/over_white.h"
#include "raster/picture.h"

namespace kt::workspace {

namespace {
constexpr uint32_t kInvertMask = 0x00FFFFFFu;

// The marked pixels of pictures with alpha, per picture object, by pixel:
// the pixel as it was, and as the mark left it (a pixel changed since is
// no longer marked). A picture without marks has no entry.
struct MarkedPixel {
  uint32_t original;
  uint32_t marked;
};
using MarkedPixels = std::unordered_map<int64_t, MarkedPixel>;

std::mutex& markedMutex() {
  static std::mutex mutex;
  return mutex;
}

std::unordered_map<const Picture*, MarkedPixels>& markedPictures() {
  static std::unordered_map<const Picture*, MarkedPixels> pictures;
  return pictures;
}

// Paints a pixel of a picture with alpha. A pixel that is not opaque
// becomes the inverse of what it shows over white, opaque, so that the
// mark shows on the checkerboard behind transparent pixels too; the pixel
// goes aside and comes back when it is painted again. An opaque pixel is
// only inverted.
void invertWithAlpha(const Picture* picture, uint32_t& pixel, int64_t at) {
  const std::lock_guard lock(markedMutex());
  auto& pictures = markedPictures();
  auto found = pictures.find(picture);
  if (found != pictures.end()) {
    MarkedPixels& marked = found->second;
    const auto entry = marked.find(at);
    if (entry != marked.end()) {
      const MarkedPixel kept = entry->second;
      marked.erase(entry);
      if (marked.empty()) pictures.erase(found);
      if (kept.marked == pixel) {
        pixel = kept.original;
        return;
      }
    }
  }
  if (pixel >> 24 == 0xFF) {
    pixel ^= kInvertMask;
    return;
  }
  const uint32_t marked = kt::raster::overWhite(pixel) ^ kInvertMask;
  pictures[picture][at] = MarkedPixel{pixel, marked};
  pixel = marked;
}
}  // namespace

void MarkPen::moveTo(int x, int y) {
  m_x = x;
  m_y = y;
  m_phase = 0;
}

void MarkPen::invert(int64_t x, int64_t y) {
  auto* line = reinterpret_cast<uint32_t*>(m_picture->scanLine(static_cast<int>(y)));
  if (m_picture->format() == Picture::Format::Argb32) {
    invertWithAlpha(m_picture, line[x], y * m_picture->width() + x);
  } else {
    line[x] ^= kInvertMask;
  }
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

void forgetMarks(const Picture* picture) {
  const std::lock_guard lock(markedMutex());
  markedPictures().erase(picture);
}

void drawLine(Picture* picture, int x0, int y0, int x1, int y1) {
  MarkPen pen(picture);
  pen.moveTo(x0, y0);
  pen.lineTo(x1, y1);
}

}  // namespace kt::workspace
