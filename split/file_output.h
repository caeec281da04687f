#pragma once

#include <QByteArray>
#include <QString>

namespace kt::split {

// Writes the bytes as the file at the given full path, all or nothing: they
// go to a temporary file in the same folder, which replaces the target only
// once it is complete, so a failed write leaves an earlier file of that name
// untouched and no half-written file behind.
// Fails with "Cannot create file %s" or "Stream write error".
void saveFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace kt::split
