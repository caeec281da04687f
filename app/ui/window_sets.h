#pragma once

#include <QWidget>
#include <vector>

#include "app/run_mode.h"

namespace kt::app {

// Creates the windows of one window set, hidden, in their order of creation,
// and appends them to windows. The first window ever created is the main
// window.
void createWindowSet(WindowSet set, std::vector<QWidget*>& windows);

}  // namespace kt::app
