#pragma once

#include <QString>
#include <QStringList>

namespace kt::cutfiles {

// The line cutting file: the line store of the custom lines layout as plain
// text, one entry ("x" and a y position, or "y" and an x position) per line,
// each line ended by CR LF. An empty store gives an empty file.

// Writes the store, replacing any file of that name. Throws kt::Error
// (`Cannot create file "<file>". <reason>`) when the file cannot be written;
// a file that was there stays as it was.
void saveLineFile(const QString& file, const QStringList& lines);

// Reads a whole file and returns its entries in file order. Lines end at CR,
// LF or CR LF; a last line without an ending counts; blank lines are
// skipped. An entry is "x" or "y" followed by a whole number (positions
// outside the picture are allowed); it comes back in its plain form ("x07"
// as "x7"). Throws kt::Error naming the file when it cannot be opened, and
// the file and the line number when a line is no such entry.
QStringList loadLineFile(const QString& file);

}  // namespace kt::cutfiles
