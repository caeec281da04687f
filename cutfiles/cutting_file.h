#pragma once

#include <QtGlobal>

namespace kt::cutfiles {

// Far more than any layout holds: a bigger file is no cutting file and is
// refused before it is read into memory ("The file "<path>" is too large to
// be a line cutting file." or "... a rectangle cutting file.").
constexpr qint64 kMaxCuttingFileSize = qint64{16} * 1024 * 1024;

}  // namespace kt::cutfiles
