#pragma once

#include "cli/split_options.h"

namespace kt::cli {

// Makes the --out folder, with the folders above it, when nothing is there
// by its name. Anything that is there is left to the split, which refuses
// what is not a folder. Throws kt::Error when the folder cannot be made.
void makeOutFolder(const SplitOptions& options);

}  // namespace kt::cli
