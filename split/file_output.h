#pragma once

#include <QByteArray>
#include <QString>

namespace kt::split {

// Writes the bytes as the file at the given full path, all or nothing: they
// go to a temporary file in the same folder, which replaces the target only
// once it is complete, so a failed write leaves an earlier file of that name
// untouched and no half-written file behind. An existing file that is
// read-only or not a file is not replaced. The data are left to the system
// to write back; nothing waits for the disk.
// Fails with "Cannot create file %s" or "Stream write error".
void saveFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace kt::split
