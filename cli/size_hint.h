#pragma once

#include <QSize>
#include <QString>

#include "cli/split_options.h"

namespace kt::cli {

// What to do when the --piece size does not divide a picture of this size
// (the split then fails, "The piece width 160 does not divide the picture
// width 4272"): the sizes nearest to it that divide the picture, and
// --remainder and --grid, which take any size ("the nearest widths that
// divide 4272 are 89 and 178; --piece 160x120 --remainder keeps ...").
// Empty when the options choose no such size.
QString pieceSizeHint(const SplitOptions& options, QSize picture);

}  // namespace kt::cli
