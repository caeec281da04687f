#include "workspace/rect_queries.h"

#include <cstdint>

namespace kt::workspace {

namespace {

bool strictlyInside(const TMRect& r, int x, int y) {
  return r.x1 < x && x < r.x2 && r.y1 < y && y < r.y2;
}

bool onEdge(const TMRect& r, int x, int y) {
  return ((x == r.x1 || x == r.x2) && r.y1 < y && y < r.y2) ||
         ((y == r.y1 || y == r.y2) && r.x1 < x && x < r.x2);
}

}  // namespace

int pointInside(std::span<const TMRect> rects, int x, int y) {
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (strictlyInside(rects[i], x, y)) return static_cast<int>(i) + 1;
  }
  return 0;
}

int pointOnEdge(std::span<const TMRect> rects, int x, int y) {
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (onEdge(rects[i], x, y)) return static_cast<int>(i) + 1;
  }
  return 0;
}

int rectAtCentre(std::span<const TMRect> rects, const TMRect& r) {
  if (rects.empty()) return 0;
  // Coordinates may lie anywhere in the 32-bit range: sum in 64 bits. The
  // halved sum of two 32-bit values fits 32 bits again.
  const int cx = static_cast<int>((int64_t{r.x1} + r.x2) / 2);
  const int cy = static_cast<int>((int64_t{r.y1} + r.y2) / 2);
  const int inside = pointInside(rects, cx, cy);
  return inside != 0 ? inside : pointOnEdge(rects, cx, cy);
}

}  // namespace kt::workspace
