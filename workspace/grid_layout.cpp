/*
 * Builds the Grid of a split from equal pieces or from stored lines, refusing an empty picture
 * before any cut is worked out. A Divisors choice takes the strict local equalCuts, which throws
 * unless the size divides the length; the other modes and the lines move in the cuts that the
 * workspace functions return.
 */
#include "workspace/grid_layout.h"

#include <string>
#include <utility>

#include "platform/error.h"
#include "workspace/line_cuts.h"

namespace kt::workspace {

namespace {

void requirePicture(int width, int height) {
  if (width <= 0 || height <= 0) throw kt::Error("There is no picture to split");
}

// Bands of the given size across the whole length: 0, size, 2 size, ... length.
std::vector<int> equalCuts(int length, int size, const char* what) {
  if (size <= 0) throw kt::Error(std::string("No piece ") + what + " is selected");
  if (size > length || length % size != 0) {
    throw kt::Error("The piece " + std::string(what) + " " + std::to_string(size) +
                    " does not divide the picture " + what + " " + std::to_string(length));
  }
  std::vector<int> cuts;
  for (int at = 0; at <= length; at += size) {
    cuts.push_back(at);
    // Leaves before the next addition, which could overflow an int when length is near the largest
    // one.
    if (at == length) break;
  }
  return cuts;
}

}  // namespace

Grid equalGrid(int pictureWidth, int pictureHeight, int pieceWidth, int pieceHeight) {
  requirePicture(pictureWidth, pictureHeight);
  return {equalCuts(pictureWidth, pieceWidth, "width"),
          equalCuts(pictureHeight, pieceHeight, "height")};
}

Grid equalGrid(QSize picture, const kt::workspace::EqualChoice& choice,
               std::optional<kt::jpeg::BlockGrid> blockGrid) {
  // The block grid plays no part here: these cuts follow the piece size alone.
  if (choice.mode == kt::workspace::EqualMode::Divisors) {
    return equalGrid(picture.width(), picture.height(), choice.pieceWidth, choice.pieceHeight);
  }
  // Needed before the cutting: for a width of 0, remainderCuts would return the single cut 0, a
  // grid with no columns.
  requirePicture(picture.width(), picture.height());
  kt::workspace::EqualCuts cuts = kt::workspace::equalCuts(picture, choice, blockGrid);
  return {std::move(cuts.xs), std::move(cuts.ys)};
}

Grid linesGrid(int pictureWidth, int pictureHeight, const QStringList& store) {
  requirePicture(pictureWidth, pictureHeight);
  kt::workspace::LineCuts cuts = kt::workspace::lineCuts(pictureWidth, pictureHeight, store);
  return {std::move(cuts.xs), std::move(cuts.ys)};
}

}  // namespace kt::workspace
