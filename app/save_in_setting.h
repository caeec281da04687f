#pragma once

#include <QString>

namespace kt::app {

// The window's "Save in" folder: where the split makes the picture's output
// folder. Kept as the text value "SaveInFolder" beside the window's other
// settings; missing, empty, of the wrong type or when the key cannot be
// opened: empty, which means the start folder, as always.
QString loadSaveInSetting();

// Writes "SaveInFolder"; does nothing when the key cannot be opened.
void saveSaveInSetting(const QString& folder);

// The folder in which a split makes its output folder: the start folder
// when `saveIn` is empty, else `saveIn`. A chosen folder that no longer
// exists fails, naming it, rather than the pieces going somewhere else.
QString splitFolder(const QString& saveIn, const QString& startDir);

}  // namespace kt::app
