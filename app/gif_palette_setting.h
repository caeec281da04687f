#pragma once

#include <QStringList>

namespace kt::app {

// The window's choice of GIF palette, kept as the 32-bit integer
// "GifPalette" (0: standard, 1: adaptive, 2: web: the order of the window's
// box) beside the window's other settings. Missing, another number, or a
// key that cannot be opened: 0. A value of the wrong type adds "Invalid
// data type for 'GifPalette'" to `errors` and counts as missing.
int loadGifPaletteSetting(QStringList& errors);

// Writes "GifPalette"; does nothing when the key cannot be opened.
void saveGifPaletteSetting(int palette);

}  // namespace kt::app
