#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "workspace/equal_cuts.h"

namespace kt::workspace {

// The cut positions of a grid along both axes: ascending, without repeats,
// from 0 to the picture's width (xs) and height (ys). Column c (from 1)
// covers x from xs[c - 1] to xs[c] - 1, row r likewise from ys.
struct Grid {
  std::vector<int> xs;
  std::vector<int> ys;

  int columns() const { return static_cast<int>(xs.size()) - 1; }
  int rows() const { return static_cast<int>(ys.size()) - 1; }
};

// The equal-pieces grid. Fails with a message naming what is wrong when the
// picture is empty, a size is not selected (0) or does not divide the picture.
Grid equalGrid(int pictureWidth, int pictureHeight, int pieceWidth, int pieceHeight);

// The grid of any equal-pieces choice: the mode's rule, with the cuts of a
// count rounded to `blockGrid` when one is given. Fails as equalGrid does,
// and, naming the count, when the columns or rows do not fit the picture.
Grid equalGrid(QSize picture, const kt::workspace::EqualChoice& choice,
               std::optional<kt::jpeg::BlockGrid> blockGrid = std::nullopt);

// The custom-lines grid from the line store, cut where
// kt::workspace::lineCuts says (positions outside the picture go onto its
// edge, so that every band holds pixels). Fails, naming the entry, when an
// entry's number is not a whole number, and when there is no picture.
Grid linesGrid(int pictureWidth, int pictureHeight, const QStringList& store);

}  // namespace kt::workspace
