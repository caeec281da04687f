#pragma once

#include <QString>

namespace kt::split {

// Whether the folder holds an entry named exactly `name` (letter case
// significant) that is itself a folder.
bool directoryTest(const QString& folder, const QString& name);

// The absolute path of the output folder startDir/pictureName, made or not.
// Fails, naming the folder, when the picture name is no usable folder name.
QString outputFolderPath(const QString& startDir, const QString& pictureName);

// Makes sure the output folder startDir/pictureName exists and returns its
// absolute path. Fails, naming the folder, when a file of that name stands in
// the way or the folder cannot be made; nothing is written in that case.
QString makeOutputFolder(const QString& startDir, const QString& pictureName);

// The same; `made` tells whether the folder was made now.
QString makeOutputFolder(const QString& startDir, const QString& pictureName, bool& made);

}  // namespace kt::split
