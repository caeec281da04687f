#pragma once

#include <QSize>
#include <QStringList>

#include "cli/split_options.h"
#include "split/split_command.h"

namespace kt::cli {

// The layout the options choose for a picture of this size: equal pieces
// of --piece or --grid (the whole picture without either), or the cut
// lines or rectangles of a cutting file, which is read here. A rectangle
// file's warning is added to `warnings`.
kt::split::SplitLayout chosenLayout(const SplitOptions& options, QSize picture,
                                    QStringList& warnings);

}  // namespace kt::cli
