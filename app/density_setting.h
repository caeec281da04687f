#pragma once

#include <QStringList>

namespace kt::app {

// The window's Density box, kept as the 32-bit integer "Density" (device
// pixels per CSS pixel, 1 to 3) beside the window's other settings.
// Missing, another number, or a key that cannot be opened: 1. A value of
// the wrong type adds "Invalid data type for 'Density'" to `errors` and
// counts as missing.
int loadDensitySetting(QStringList& errors);

// Writes "Density"; does nothing when the key cannot be opened.
void saveDensitySetting(int density);

}  // namespace kt::app
