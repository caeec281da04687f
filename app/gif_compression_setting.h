#pragma once

#include <QStringList>

namespace kt::app {

// The window's choice of GIF image data beside the GIF button, kept as the
// 32-bit integer "GifCompression" (0: run-length codes, 1: LZW) beside the
// window's other settings. Returns whether LZW is chosen: missing, another
// number, or when the key cannot be opened, run-length codes. A value of
// the wrong type adds "Invalid data type for 'GifCompression'" to `errors`
// and counts as missing.
bool loadGifLzwSetting(QStringList& errors);

// Writes "GifCompression" as 1 (LZW) or 0; does nothing when the key cannot
// be opened.
void saveGifLzwSetting(bool lzw);

}  // namespace kt::app
