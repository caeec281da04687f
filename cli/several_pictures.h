#pragma once

#include "cli/split_options.h"

namespace kt::cli {

// Splits every picture of the options the same way, `--jobs` at a time,
// each into its own folder, and prints the folders written in the order
// given. A cutting file is read once, before any picture, and its lines or
// rectangles are taken only by the pictures they fit; a picture that cannot
// be split is reported on stderr and skipped. Returns the exit status: 1
// when a picture failed, else 2 when there were warnings, else 0.
int splitSeveral(const SplitOptions& options);

}  // namespace kt::cli
