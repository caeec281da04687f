#pragma once

#include <QStringList>

namespace kt::app {

// The window's Lossless choice (lossless WebP coding, JPEG pieces cut from
// the picture's own data), kept as the 32-bit integer "Lossless" (0 or 1)
// beside the window's other settings. Missing, or when the key cannot be
// opened: false. A value of the wrong type adds "Invalid data type for
// 'Lossless'" to `errors` and counts as missing.
bool loadLosslessSetting(QStringList& errors);

// Writes "Lossless" as 1 or 0; does nothing when the key cannot be opened.
void saveLosslessSetting(bool lossless);

}  // namespace kt::app
