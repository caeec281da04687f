#pragma once

#include "cli/split_options.h"

namespace kt::cli {

// Splits the one picture of the options into its folder and prints that
// folder, then every warning on stderr. A failure is thrown, as the reading
// or the split threw it. Returns the exit status: 2 when there were
// warnings, else 0.
int splitOnePicture(const SplitOptions& options);

}  // namespace kt::cli
