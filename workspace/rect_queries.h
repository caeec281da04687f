#pragma once

#include <span>

#include "workspace/tmrect.h"

namespace kt::workspace {

// Point queries over a list of rectangles (element 0 is rectangle 1). The
// rectangles are examined from the first, the first match wins, and the
// answer is the rectangle's number from 1, or 0 when none matches. Both the
// rectangles page and the rectangle split ask these, so they live here once.

// The first rectangle that holds the point strictly inside (edges excluded).
int pointInside(std::span<const TMRect> rects, int x, int y);

// The first rectangle with the point on one of its edges, corners excluded.
int pointOnEdge(std::span<const TMRect> rects, int x, int y);

// The owner of any record r, such as a grid cell of the rectangle page: with
// cx and cy the centre of r (sums halved, truncating toward zero), the first
// rectangle that holds it strictly inside, else the first whose edge passes
// through it; 0 when the list is empty or none does.
int rectAtCentre(std::span<const TMRect> rects, const TMRect& r);

}  // namespace kt::workspace
