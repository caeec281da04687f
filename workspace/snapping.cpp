#include "workspace/snapping.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "platform/error.h"
#include "workspace/line_entry.h"

namespace kt::workspace {

AxisSnap snapEdges(std::span<const int64_t> moving, std::span<const int> candidates,
                   double screenScale, double distance) {
  if (!(screenScale > 0) || !(distance >= 0)) return {};
  // Within `distance` screen pixels is within this many picture pixels.
  const double reach = distance / screenScale;
  AxisSnap best;
  int64_t bestGap = 0;
  for (const int64_t edge : moving) {
    // The nearest candidates are the last one below the edge and the first
    // at or above it; the lower is tried first, so it wins a tie.
    const auto above = std::lower_bound(candidates.begin(), candidates.end(), edge,
                                        [](int c, int64_t e) { return c < e; });
    for (auto it = above == candidates.begin() ? above : above - 1;
         it != candidates.end() && it <= above; ++it) {
      const int64_t gap = std::llabs(*it - edge);
      if (static_cast<double>(gap) > reach || (best.guide && gap >= bestGap)) continue;
      best = {*it - edge, *it};
      bestGap = gap;
    }
  }
  return best;
}

SnappedCoordinate snapCoordinate(int value, std::span<const int> candidates, double screenScale,
                                 double distance) {
  const int64_t moving[] = {value};
  const AxisSnap snap = snapEdges(moving, candidates, screenScale, distance);
  if (!snap.guide) return {value, std::nullopt};
  return {*snap.guide, snap.guide};
}

namespace {

void sortEdges(std::vector<int>& edges, int step, int limit, bool onGrid) {
  if (onGrid) {
    std::erase_if(edges, [&](int e) { return kt::jpeg::snapToGrid(e, step, limit) != e; });
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
}

}  // namespace

SnapTargets snapTargets(QSize picture, std::span<const TMRect> rects, int skip,
                        const QStringList& lines, const std::optional<kt::jpeg::BlockGrid>& grid) {
  SnapTargets t;
  t.xs = {0, picture.width()};
  t.ys = {0, picture.height()};
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (static_cast<int>(i) + 1 == skip) continue;
    const TMRect& r = rects[i];
    t.xs.insert(t.xs.end(), {r.x1, r.x2});
    t.ys.insert(t.ys.end(), {r.y1, r.y2});
  }
  for (const QString& entry : lines) {
    try {
      const LineEntry line = parseLineEntry(entry);
      (line.horizontal ? t.ys : t.xs).push_back(line.position);
    } catch (const kt::Error&) {
      // The lines layout refuses such an entry when it draws it.
    }
  }
  sortEdges(t.xs, grid ? grid->width : 1, picture.width(), grid.has_value());
  sortEdges(t.ys, grid ? grid->height : 1, picture.height(), grid.has_value());
  return t;
}

}  // namespace kt::workspace
