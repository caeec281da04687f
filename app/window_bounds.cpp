#include "app/window_bounds.h"

#include <algorithm>
#include <cstdint>

namespace kt::app {

namespace {

int64_t overlap(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return both.isEmpty() ? 0 : int64_t{both.width()} * both.height();
}

// The start of a span of the given length moved into [low, low + room).
int moveInto(int start, int length, int low, int room) {
  return std::clamp(start, low, low + room - length);
}

}  // namespace

QRect fitWindowBounds(QPoint topLeft, QSize size, const std::vector<QRect>& screens) {
  // Stored values may be anything; kept this far inside the int range, the
  // rectangle's edges cannot overflow.
  constexpr int kFar = 1 << 24;
  const QRect stored(std::clamp(topLeft.x(), -kFar, kFar), std::clamp(topLeft.y(), -kFar, kFar),
                     std::clamp(size.width(), 1, kFar), std::clamp(size.height(), 1, kFar));
  if (screens.empty()) return stored;
  const QRect* screen = &screens.front();
  int64_t most = 0;
  for (const QRect& area : screens) {
    if (const int64_t shared = overlap(stored, area); shared > most) {
      most = shared;
      screen = &area;
    }
  }
  const int width = std::clamp(stored.width(), 1, std::max(1, screen->width()));
  const int height = std::clamp(stored.height(), 1, std::max(1, screen->height()));
  return {moveInto(stored.x(), width, screen->x(), std::max(width, screen->width())),
          moveInto(stored.y(), height, screen->y(), std::max(height, screen->height())), width,
          height};
}

}  // namespace kt::app
