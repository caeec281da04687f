/*
 * Turns sampling factors into a block grid, holds cuts against it and words the outcome. The grid
 * comes from the stored picture, so it has to pass through uprightGrid before it is compared with
 * cuts made on the upright one. The functions keep no state; firstOffGridCut's result feeds both
 * message builders, where an empty one means lossless.
 */
#include "jpeg/block_grid.h"

#include <algorithm>

#include "raster/orientation.h"

namespace kt::jpeg {

namespace {

QString cutText(const OffGridCut& cut) {
  return QStringLiteral("%1 = %2")
      .arg(cut.vertical ? QStringLiteral("x") : QStringLiteral("y"))
      .arg(cut.position);
}

}  // namespace

BlockGrid blockGridOf(int maxHorizontalSampling, int maxVerticalSampling) {
  // A factor below 1 counts as 1, so neither side falls below 8 and later remainders have a
  // nonzero divisor. Factors 2 and 1 give 16 × 8.
  return {8 * std::max(1, maxHorizontalSampling), 8 * std::max(1, maxVerticalSampling)};
}

BlockGrid uprightGrid(BlockGrid stored, int orientation) {
  if (kt::raster::swapsSides(orientation)) return {stored.height, stored.width};
  return stored;
}

QString gridText(BlockGrid grid) {
  return QStringLiteral("%1 \u00d7 %2").arg(grid.width).arg(grid.height);
}

int snapToGrid(int position, int step, int limit) {
  // Must come first: std::clamp needs limit >= 0 and the division a nonzero step. The position
  // then returns unclamped.
  if (step < 1 || limit < 0) return position;
  const int clamped = std::clamp(position, 0, limit);
  const int lower = clamped / step * step;
  const int upper = lower + step;
  // The far edge is a cut of its own; a grid line beyond it is none.
  const int next = upper > limit ? limit : upper;
  // With step 16 and limit 100, 98 ties between 96 and 100 and gives 96; 99 gives 100.
  return clamped - lower <= next - clamped ? lower : next;
}

std::optional<OffGridCut> firstOffGridCut(std::span<const int> xs, std::span<const int> ys,
                                          QSize picture, BlockGrid grid) {
  for (const int x : xs) {
    if (x > 0 && x < picture.width() && x % grid.width != 0) return OffGridCut{true, x};
  }
  for (const int y : ys) {
    if (y > 0 && y < picture.height() && y % grid.height != 0) return OffGridCut{false, y};
  }
  return std::nullopt;
}

bool equalSizeOnGrid(int size, int length, int step) {
  return size >= length || (step > 0 && size > 0 && size % step == 0);
}

QString gridMarkedEntry(const QString& entry) { return entry + QStringLiteral(" \u2713"); }

QString losslessStatusText(const std::optional<OffGridCut>& offGrid, BlockGrid grid) {
  if (!offGrid) return QStringLiteral("lossless: every cut on the %1 grid").arg(gridText(grid));
  return QStringLiteral("not lossless: %1 is off the %2 grid")
      .arg(cutText(*offGrid), gridText(grid));
}

QString offGridMessage(const OffGridCut& cut, BlockGrid grid) {
  return QStringLiteral(
             "Lossless JPEG pieces need every cut on the picture's %1 block grid, and the cut "
             "at %2 is off it.")
      .arg(gridText(grid), cutText(cut));
}

}  // namespace kt::jpeg
