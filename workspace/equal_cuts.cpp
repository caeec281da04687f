/*
 * Turns a choice of equal pieces into ascending cut positions, each axis on its own, and counts
 * the pieces without building the cuts. Counts go through countCuts and piece sizes through
 * remainderCuts. countCuts and countProblem test the same range and share countMessage, so the
 * reason told beforehand is the text of the error thrown. equalPieceCount gives 0 where the
 * cutting would throw.
 */
#include "workspace/equal_cuts.h"

#include <algorithm>
#include <string>

#include "platform/error.h"

namespace kt::workspace {

using kt::jpeg::BlockGrid;

namespace {

std::string countMessage(int length, int count, const char* what, const char* side) {
  if (count < 1) return std::string("The number of ") + what + " must be at least 1";
  return std::to_string(count) + " " + what + " do not fit the picture " + side + " " +
         std::to_string(length) + ": each piece needs at least 1 pixel";
}

// The multiple of `step` nearest to `position`, the lower on a tie.
int64_t nearestLine(int64_t position, int step) {
  // With step 8, position 20 is 4 from both 16 and 24 and goes to 16; position 21 goes to 24.
  const int64_t lower = position / step * step;
  return position - lower <= lower + step - position ? lower : lower + step;
}

}  // namespace

std::vector<int> countCuts(int length, int count, const char* what, const char* side, int step) {
  // With count no larger than length, neighbouring floor positions differ by at least 1, so no
  // band is empty even without a step.
  if (count < 1 || count > length) throw kt::Error(countMessage(length, count, what, side));
  std::vector<int> cuts;
  cuts.reserve(static_cast<std::size_t>(count) + 1);
  cuts.push_back(0);
  for (int i = 1; i < count; ++i) {
    // 64 bits: i * length overflows an int for large pictures.
    const auto exact = static_cast<int64_t>(i) * length / count;
    int64_t at = exact;
    if (step > 1) {
      // Every band keeps at least one pixel: the cuts before this one and
      // the count - i bands after it.
      const int64_t lowest = cuts.back() + 1;
      // Never below `lowest`, since the cut before it was held to its own limit, one less than
      // this; std::clamp needs that order.
      const int64_t highest = length - (count - i);
      at = nearestLine(exact, step);
      if (at < lowest) at = (lowest + step - 1) / step * step;
      if (at > highest) at = highest / step * step;
      // No multiple fits between the limits. Length 20 in 4 bands with step 8 gives 8, then 16 (10
      // rounds to 8, already taken), then 17: the third cut must lie in 17 to 19, so its exact 15
      // is clamped.
      if (at < lowest) at = std::clamp(exact, lowest, highest);
    }
    cuts.push_back(static_cast<int>(at));
  }
  cuts.push_back(length);
  return cuts;
}

std::vector<int> remainderCuts(int length, int size, const char* side) {
  if (size < 1) throw kt::Error(std::string("No piece ") + side + " is selected");
  std::vector<int> cuts;
  cuts.reserve(static_cast<std::size_t>(length / size) + 2);
  // 64 bits: the next cut may lie beyond the largest int.
  for (int64_t at = 0; at < length; at += size) cuts.push_back(static_cast<int>(at));
  // The loop stops short of length, so the end is not repeated: 10 by 4 gives 0, 4, 8, 10 and 8 by
  // 4 gives 0, 4, 8.
  cuts.push_back(length);
  return cuts;
}

EqualCuts equalCuts(QSize picture, const EqualChoice& choice, std::optional<BlockGrid> grid) {
  if (choice.mode == EqualMode::Count) {
    // A step of 1 leaves the cuts at their floor positions.
    const BlockGrid step = grid.value_or(BlockGrid{1, 1});
    return {countCuts(picture.width(), choice.columns, "columns", "width", step.width),
            countCuts(picture.height(), choice.rows, "rows", "height", step.height)};
  }
  return {remainderCuts(picture.width(), choice.pieceWidth, "width"),
          remainderCuts(picture.height(), choice.pieceHeight, "height")};
}

int64_t equalPieceCount(QSize picture, const EqualChoice& choice) {
  const int64_t w = picture.width();
  const int64_t h = picture.height();
  switch (choice.mode) {
    case EqualMode::Count:
      if (!countProblem(picture, choice).isEmpty()) return 0;
      return static_cast<int64_t>(choice.columns) * choice.rows;
    case EqualMode::Remainder:
      if (choice.pieceWidth < 1 || choice.pieceHeight < 1) return 0;
      // Rounds up to count the partial band: 10 pixels by 4 make 3.
      return (w + choice.pieceWidth - 1) / choice.pieceWidth *
             ((h + choice.pieceHeight - 1) / choice.pieceHeight);
    case EqualMode::Divisors:
      break;
  }
  // A size below 1 is caught before it can divide by zero.
  const int64_t across = choice.pieceWidth < 1 ? 0 : w / choice.pieceWidth;
  const int64_t down = choice.pieceHeight < 1 ? 0 : h / choice.pieceHeight;
  return across * down;
}

QString countProblem(QSize picture, const EqualChoice& choice) {
  if (choice.mode != EqualMode::Count) return {};
  if (choice.columns < 1 || choice.columns > picture.width()) {
    return QString::fromStdString(
        countMessage(picture.width(), choice.columns, "columns", "width"));
  }
  if (choice.rows < 1 || choice.rows > picture.height()) {
    return QString::fromStdString(countMessage(picture.height(), choice.rows, "rows", "height"));
  }
  return {};
}

}  // namespace kt::workspace
