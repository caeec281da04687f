#pragma once

#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "jpeg/block_grid.h"

namespace kt::workspace {

using kt::jpeg::BlockGrid;

// How the equal pieces are sized.
enum class EqualMode {
  Divisors,   // a piece size that divides the picture exactly (the size lists)
  Remainder,  // any piece size; the last column and row hold what is left
  Count,      // columns x rows, the pieces differing by at most one pixel
};

// One choice of equal pieces: a piece size (Divisors, Remainder) or a
// number of columns and rows (Count).
struct EqualChoice {
  EqualMode mode = EqualMode::Divisors;
  int pieceWidth = 0;
  int pieceHeight = 0;
  int columns = 0;
  int rows = 0;
};

// The cut positions along both axes, ascending, from 0 to the picture's
// width (xs) and height (ys).
struct EqualCuts {
  std::vector<int> xs;
  std::vector<int> ys;
};

// `count` bands across `length` pixels, cut at floor(i * length / count).
// With a step above 1 (a JPEG block grid) each inner cut goes to the
// nearest multiple of the step, the lower on a tie, unless that would leave
// a band empty; then to the nearest multiple that leaves every band at
// least a pixel, or, when none does, where it was. Fails, naming `what`
// ("columns" or "rows") and the picture's `side` ("width" or "height"), when
// the count is below 1 or larger than the length.
std::vector<int> countCuts(int length, int count, const char* what, const char* side, int step = 1);

// Bands of `size` pixels from 0, the last one holding what is left (the
// whole length when size is larger). Fails when size is below 1.
std::vector<int> remainderCuts(int length, int size, const char* side);

// The cuts of a Count or Remainder choice on a picture of this size; a
// Count choice is rounded to `grid` when one is given (lossless JPEG
// pieces). Divisors choices go through remainderCuts as well, which
// cuts them where their own rule does once the size divides.
EqualCuts equalCuts(QSize picture, const EqualChoice& choice,
                    std::optional<BlockGrid> grid = std::nullopt);

// The pieces a choice makes: Divisors (W div w) x (H div h), Remainder
// with the partial bands counted, Count columns x rows; 0 when a size is
// missing or the counts do not fit the picture.
int64_t equalPieceCount(QSize picture, const EqualChoice& choice);

// Why a Count choice cannot cut a picture of this size (too many columns
// or rows); empty when it can, and for the other modes.
QString countProblem(QSize picture, const EqualChoice& choice);

}  // namespace kt::workspace
