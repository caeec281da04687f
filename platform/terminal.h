#pragma once

namespace kt::platform {

// Whether the process's standard error goes to a terminal (and not to a
// file or a pipe), where a progress line that rewrites itself can be shown.
bool stderrIsTerminal();

}  // namespace kt::platform
