#pragma once

#include <QString>

namespace kt::setup {

// Copies a file in blocks of 8192 bytes, replacing any file of the
// destination's name (a relative destination is taken from the current
// folder). The copy is written beside the destination and put in place only
// when it is complete, so a failed copy leaves an existing file as it was.
// The copy gets the current time; the execute bits of the source carry over,
// so the program stays runnable. Returns whether the copy is complete;
// reason, when given, receives the system's reason of a failure.
bool CopyOneFile(const QString& source, const QString& destination, QString* reason = nullptr);

// Whether two files can both be read and hold the same bytes.
bool sameFileContents(const QString& first, const QString& second);

}  // namespace kt::setup
