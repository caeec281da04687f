#pragma once

#include <QWidget>
#include <vector>

#include "app/run_mode.h"

namespace kt::app {

// Creates the windows of the start, hidden, in their order of creation; the
// first is the main window. When the start names a file, the main window
// opens it as soon as the message loop runs, after it has been shown.
std::vector<QWidget*> createStartWindows(const Start& start);

}  // namespace kt::app
