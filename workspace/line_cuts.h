#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace kt::workspace {

// Where the line store cuts a picture, along each axis: 0, the positions of
// the lines, and the picture's width (xs) or height (ys), ascending and
// without repeats. An entry holding a lower-case "x" anywhere is a
// horizontal line at the y of its text from the second character on, any
// other entry a vertical line at that x. A position outside the picture is
// moved onto its edge, so a line outside the picture or on its edge cuts
// nothing, and two lines at one place cut once.
struct LineCuts {
  std::vector<int> xs;
  std::vector<int> ys;
};

// Fails, naming the entry, when an entry's number is not a whole number
// (decimal, optional sign, leading blanks allowed, 32 bits).
LineCuts lineCuts(int pictureWidth, int pictureHeight, const QStringList& store);

// The number of pieces a split of the store cuts the picture into: the
// bands between the cuts of lineCuts. Entries that are not whole numbers are
// left out here (the split refuses them); 1 without a picture.
int64_t linePieceCount(int pictureWidth, int pictureHeight, const QStringList& store);

}  // namespace kt::workspace
