#pragma once

#include <QSize>
#include <QString>
#include <optional>
#include <span>

namespace kt::jpeg {

// The block grid of a JPEG picture: the width and height of its iMCU (8 or
// 16 pixels each way, from the sampling of its components), in the picture's
// coordinates. Pieces whose left and top edges lie on it can be cut from the
// picture's compressed data without compressing them again.
struct BlockGrid {
  int width = 8;
  int height = 8;

  friend bool operator==(const BlockGrid&, const BlockGrid&) = default;
};

// The grid of a picture whose components have at most these sampling
// factors (1, 2 or more each way).
BlockGrid blockGridOf(int maxHorizontalSampling, int maxVerticalSampling);

// The grid once the picture is turned upright by its EXIF orientation: 5 to
// 8 swap the axes, every other value keeps them.
BlockGrid uprightGrid(BlockGrid stored, int orientation);

// "16 × 8": width, then height.
QString gridText(BlockGrid grid);

// The grid line nearest to `position` along an axis of `step` pixels,
// within 0 and `limit` (the picture's width or height, itself a valid cut
// though it may lie off the grid); a tie goes to the lower line.
int snapToGrid(int position, int step, int limit);

// A cut that starts a piece off the grid: a vertical cut at x or a
// horizontal one at y.
struct OffGridCut {
  bool vertical = true;
  int position = 0;

  friend bool operator==(const OffGridCut&, const OffGridCut&) = default;
};

// The first cut off the grid among the vertical cuts `xs` (in their order),
// then the horizontal cuts `ys`. Cuts on the picture's edges or outside it
// start no piece and always qualify: the pieces at the right and bottom
// edges keep their partial blocks.
std::optional<OffGridCut> firstOffGridCut(std::span<const int> xs, std::span<const int> ys,
                                          QSize picture, BlockGrid grid);

// Whether equal pieces of this width (or height) qualify along an axis of
// `length` pixels: a multiple of the step, or the whole length.
bool equalSizeOnGrid(int size, int length, int step);

// A size list's entry marked as one whose pieces qualify: "160 ✓".
QString gridMarkedEntry(const QString& entry);

// The counter line's addition while lossless JPEG pieces are chosen:
// "lossless: every cut on the 16 × 16 grid", or
// "not lossless: x = 100 is off the 16 × 16 grid".
QString losslessStatusText(const std::optional<OffGridCut>& offGrid, BlockGrid grid);

// The message of a split refused because a cut lies off the grid.
QString offGridMessage(const OffGridCut& cut, BlockGrid grid);

}  // namespace kt::jpeg
