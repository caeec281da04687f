#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace kt::platform {

// The contents of one root of the settings store and its text file.
//
// The file is UTF-8 text, one item a line, in the manner of a .reg export:
//
//   ; comment lines and blank lines are ignored
//   [SOFTWARE\Korvo Tilvara]            a key (full path below the root)
//   "Quality"=dword:00000032            a 32-bit integer of the key above,
//                                       eight hexadecimal digits
//   "Group"="Korvo Tilvara"             a text value of the key above
//
// Values before the first key line belong to the root itself. Inside quotes
// a backslash escapes the next character: \\ \" \n \r \t, and \xHH for any
// other control character, so that every value is one line. Key names may
// not hold control characters. Every parent of a key has a line of its own.
// Lines that match none of these forms are skipped when the file is read.
struct RegistryValue {
  enum class Type { Integer, Text };
  QString name;
  Type type = Type::Text;
  int32_t number = 0;
  QString text;
};

struct RegistryKey {
  QString path;  // components joined by backslashes; empty for the root
  std::vector<RegistryValue> values;
};

class RegistryStore {
 public:
  RegistryStore() : m_keys{RegistryKey{}} {}

  // Key paths are given without leading or trailing backslashes.
  RegistryKey* findKey(const QString& path);
  const RegistryKey* findKey(const QString& path) const;
  // Adds the key and its missing parents; returns the key.
  RegistryKey& addKey(const QString& path);
  // Removes the key and everything below it; false when it is missing.
  bool removeKey(const QString& path);

  static RegistryValue* findValue(RegistryKey& key, const QString& name);
  static const RegistryValue* findValue(const RegistryKey& key, const QString& name);

  const std::vector<RegistryKey>& keys() const { return m_keys; }

  static RegistryStore parse(const QByteArray& text);
  QByteArray format(const QString& title) const;

 private:
  std::vector<RegistryKey> m_keys;  // the root first, then in order of creation
};

// Reads the store file. A missing file is an empty store; a file that exists
// but cannot be read gives nothing, so that it is never overwritten.
std::optional<RegistryStore> loadRegistryStore(const QString& file);
// Replaces the file as a whole (through a temporary file and a rename, so a
// crash leaves the old or the new file, never a mix). False on failure.
bool saveRegistryStore(const QString& file, const RegistryStore& store, const QString& title);
// Whether saveRegistryStore can be expected to succeed.
bool registryStoreWritable(const QString& file);

// Splits a key path at backslashes, dropping empty components (so leading
// and trailing backslashes do not count). Nothing when a name holds a
// control character.
std::optional<QString> normalizeKeyPath(const QString& path);

}  // namespace kt::platform
