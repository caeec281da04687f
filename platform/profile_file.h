#pragma once

#include <QByteArray>
#include <QString>

namespace kt::platform {

// Initialization (INI) files with the behaviour of the Windows private
// profile functions, so that files written on Windows load unchanged and
// files written here load on Windows. Section, key and value texts are
// single-byte text (Windows-1252 bytes), passed as QByteArray.
//
// Writing keeps every other line of the file as it was, replaces a value in
// place (the key keeps its spelling) and appends a new key at the end of its
// section, a new section at the end of the file; new lines end with CR LF.
// Throws "Unable to write to %s" (with the file name) when the file cannot
// be written.
void writeProfileString(const QString& file, const QByteArray& section, const QByteArray& key,
                        const QByteArray& value);

// Reads a value: blanks trimmed, one pair of matching outer quotes dropped,
// names matched regardless of case, the first of duplicate keys, at most
// 1023 characters. A missing file, section or key gives the default.
QByteArray readProfileString(const QString& file, const QByteArray& section,
                             const QByteArray& key, const QByteArray& defaultValue);

// Reads a whole number: "0x", "0X" or "$" and hexadecimal digits, otherwise
// an optional sign and decimal digits; anything else gives the default.
int readProfileInt(const QString& file, const QByteArray& section, const QByteArray& key,
                   int defaultValue);

}  // namespace kt::platform
