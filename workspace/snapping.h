#pragma once

#include <QSize>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "jpeg/block_grid.h"
#include "workspace/tmrect.h"

namespace kt::workspace {

// How near, in screen pixels, a dragged line or edge must come to an edge
// before it is pulled onto it.
inline constexpr double kSnapDistance = 6.0;

// What snapping does along one axis: how far the dragged edges move (0 when
// none is pulled) and the edge they were pulled onto, for the guide drawn
// there (nullopt: no guide).
struct AxisSnap {
  int64_t offset = 0;
  std::optional<int> guide;

  friend bool operator==(const AxisSnap&, const AxisSnap&) = default;
};

// Pulls the edges that move together along one axis (a line, a corner, or
// both sides of a rectangle being moved) onto the nearest of `candidates`
// (ascending) when it lies within `distance` screen pixels, `screenScale`
// being screen pixels per picture pixel. The nearest pair wins; of equally
// near ones the first moving edge, then the lower candidate. Distances are
// taken in 64 bits, so coordinates anywhere in the 32-bit range are safe.
AxisSnap snapEdges(std::span<const int64_t> moving, std::span<const int> candidates,
                   double screenScale, double distance = kSnapDistance);

// The same for a single coordinate: the coordinate snapped and the guide.
struct SnappedCoordinate {
  int value = 0;
  std::optional<int> guide;

  friend bool operator==(const SnappedCoordinate&, const SnappedCoordinate&) = default;
};
SnappedCoordinate snapCoordinate(int value, std::span<const int> candidates, double screenScale,
                                 double distance = kSnapDistance);

// The edges a drag snaps to, each axis ascending and without repeats: the
// picture's edges, the edges of every rectangle but number `skip` (the one
// dragged; 0: none) and the cut lines (entries that cannot be read are left
// out). With a block grid only the edges on it count, so that the grid's
// rule still holds for what snaps.
struct SnapTargets {
  std::vector<int> xs;  // vertical edges
  std::vector<int> ys;  // horizontal edges
};
SnapTargets snapTargets(QSize picture, std::span<const TMRect> rects, int skip,
                        const QStringList& lines, const std::optional<kt::jpeg::BlockGrid>& grid);

}  // namespace kt::workspace
