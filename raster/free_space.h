#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace kt::raster {

// "6.0 GiB", "512 MiB", "12 KiB", "100 bytes": a size as a person reads it.
std::string bytesText(int64_t bytes);

// The bytes the user may still write in the folder (or, while it is not
// made yet, in the nearest folder above it that is); -1 when the system
// does not say.
int64_t freeBytes(const QString& folder);

// Refuses, before anything is written, to write `bytes` into a folder that
// has less room: throws kt::Error "WHAT needs about 4.0 GiB in "FOLDER",
// which has 1.2 GiB free." Nothing when the system does not say.
void checkFreeSpace(const QString& folder, int64_t bytes, const QString& what);

}  // namespace kt::raster
