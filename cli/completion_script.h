#pragma once

#include <QString>

#include "cli/split_options.h"

namespace kt::cli {

// What --completion prints: the shell's completion script for tilvara-split,
// written from the option table (the options, the words an option's value is
// one of, the kinds of file it names) and the picture files the tool reads.
QString completionScript(Shell shell);

}  // namespace kt::cli
