#pragma once

#include <QSize>
#include <QStringList>
#include <functional>

#include "cli/split_options.h"
#include "split/split_command.h"

namespace kt::cli {

// Splits every picture of the options the same way, `--jobs` at a time,
// each into its own folder, and prints the folders written in the order
// given. A picture that cannot be split (among them one that the cut lines
// or rectangles do not fit) is reported on stderr and skipped. `warnings`
// are the cutting file's. Returns the exit status: 1 when a picture
// failed, else 2 when there were warnings, else 0.
int splitSeveral(const SplitOptions& options, const QStringList& warnings,
                 const std::function<kt::split::SplitLayout(QSize)>& layoutFor);

}  // namespace kt::cli
