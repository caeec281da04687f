#pragma once

#include <QStringList>

namespace kt::app {

// The window's "Also" choices beside the format buttons, the formats every
// piece is written in as well, kept as the text "AlsoFormats": their words
// joined by commas, most preferred first ("avif,webp"). Returns the words
// as stored (empty when missing, or when the key cannot be opened); the
// window takes those it offers. A value of the wrong type adds "Invalid
// data type for 'AlsoFormats'" to `errors` and counts as missing.
QStringList loadAlsoFormatsSetting(QStringList& errors);

// Writes "AlsoFormats"; does nothing when the key cannot be opened.
void saveAlsoFormatsSetting(const QStringList& words);

}  // namespace kt::app
