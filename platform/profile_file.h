#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

namespace kt::platform {

// Initialization (INI) files with the behaviour of the Windows private
// profile functions, so that files written on Windows load unchanged and
// files written here load on Windows. Section, key and value texts are
// single-byte text (Windows-1252 bytes), passed as QByteArray.
//
// A file name without any folder names a file in the program's settings
// folder, as a bare name names one in the Windows folder on Windows.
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
QByteArray readProfileString(const QString& file, const QByteArray& section, const QByteArray& key,
                             const QByteArray& defaultValue);

// Reads a whole number: "0x", "0X" or "$" and hexadecimal digits, otherwise
// an optional sign and decimal digits; anything else gives the default.
int readProfileInt(const QString& file, const QByteArray& section, const QByteArray& key,
                   int defaultValue);

// The folder that holds the program's own settings files:
// $XDG_CONFIG_HOME/korvo-tilvara (default ~/.config/korvo-tilvara).
QString settingsFolder();

// One profile file held in memory, for callers that read or write many keys:
// the functions above are this class read once per call. Reads and writes
// give the same results as the functions; save() writes all the changes at
// once, through a temporary file, so that a failed save leaves the file on
// disk as it was.
class ProfileFile {
 public:
  enum class State { Missing, Read, Unreadable };

  // Reads the file. A missing or unreadable file holds no keys.
  explicit ProfileFile(const QString& file);

  // The file's path, a bare name resolved into the settings folder.
  const QString& path() const { return m_path; }
  State state() const { return m_state; }
  // Why the file could not be read (the system's text); empty when it was.
  const QString& readError() const { return m_readError; }

  QByteArray readString(const QByteArray& section, const QByteArray& key,
                        const QByteArray& defaultValue) const;
  int readInt(const QByteArray& section, const QByteArray& key, int defaultValue) const;

  void writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
  // Deletes the first key of that name in the section, as writing no value
  // does on Windows; the other lines stay as they were. Returns whether the
  // key was there.
  bool deleteKey(const QByteArray& section, const QByteArray& key);
  // Whether the file holds any line but section headers and blank lines.
  bool hasContent() const;
  // Throws "Unable to write to %s" when the file cannot be written, or when
  // it exists but could not be read (writing would lose its content).
  void save() const;

  QByteArray toBytes() const;

 private:
  struct Line {
    QByteArray text;
    // Its line end (CR LF, LF, CR, or nothing on a last line without one),
    // then the blank lines that follow it, as they were: a file of many
    // blank lines costs no more than its bytes.
    QByteArray end;
  };
  struct Section {
    std::vector<Line> lines;      // the header line first; none for the lines before any header
    QHash<QByteArray, int> keys;  // folded key name -> its first line
  };

  void parse(const QByteArray& bytes);
  const Line* findKey(const QByteArray& section, const QByteArray& key) const;

  QString m_path;
  bool m_inSettingsFolder = false;
  State m_state = State::Missing;
  QString m_readError;
  std::vector<Section> m_sections;        // [0]: the lines before the first header
  QHash<QByteArray, int> m_sectionIndex;  // folded section name -> its first section
};

}  // namespace kt::platform
