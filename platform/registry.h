#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace kt::platform {

struct RegistryValue;

// The roots of the system's settings store. On Linux each root is one file
// under $XDG_CONFIG_HOME/korvo-tilvara/ (default ~/.config) that keeps every
// value's type, so that a value of the wrong type can be told apart.
enum class RootKey { LocalMachine, CurrentUser, ClassesRoot };

// One registry session on a root, in the manner of a key object: open a key
// (creating it when asked), then read and write values of the open key.
// Key paths use backslashes; a leading backslash is allowed and ignored.
// Key paths are always taken from the root. Key and value names match
// regardless of letter case. While no key is open, values are those of the
// root itself. Every call reads the store file afresh and every change
// rewrites it at once (format: platform/registry_store.h), so sessions on
// the same root see each other's changes.
//
// Failures that the system treats as quiet (a key that cannot be opened)
// are return values; failures that it reports are kt::Error exceptions with
// the system's messages:
//   "Failed to create key %s", "Failed to set data for '%s'",
//   "Invalid data type for '%s'".
class Registry {
 public:
  explicit Registry(RootKey root);

  // Opens the key; with canCreate, creates it (and its parents) when it is
  // missing. Returns false when the key does not exist and may not be
  // created, or when the store cannot be written.
  bool openKey(const QString& path, bool canCreate);
  // Opens an existing key for reading only; this also works on a store that
  // cannot be written.
  bool openKeyReadOnly(const QString& path);
  void closeKey();
  bool hasCurrentKey() const { return m_open; }
  QString currentPath() const { return m_current; }

  bool keyExists(const QString& path) const;
  // Creates a key below the root (path relative to the root), throwing
  // "Failed to create key %s" when the store cannot be written.
  void createKey(const QString& path);
  // Deletes a key with all its subkeys and values; false when it is missing.
  bool deleteKey(const QString& path);

  bool valueExists(const QString& name) const;
  // Throws "Invalid data type for '%s'" when the value is not a 32-bit
  // integer, and "Failed to get data for '%s'" when it is missing.
  int32_t readInteger(const QString& name) const;
  // Empty text when the value is missing; throws "Invalid data type for '%s'"
  // when it is not text.
  QString readString(const QString& name) const;
  // Throw "Failed to set data for '%s'" when the value cannot be stored.
  // A value of that name is replaced, whatever its type.
  void writeInteger(const QString& name, int32_t value);
  void writeString(const QString& name, const QString& value);
  bool deleteValue(const QString& name);
  QStringList valueNames() const;

  // The file that holds the root (for tests and messages).
  static QString storeFile(RootKey root);
  // Deletes the root's file when it holds no value and no key but ownKeys
  // and their parents, the keys that the program itself makes: what is
  // left of the store then is only the program's. Returns whether the file
  // is gone (also when there was none).
  static bool deleteStoreWhenUnused(RootKey root, const QStringList& ownKeys);

 private:
  void writeValue(const RegistryValue& value);

  RootKey m_root;
  QString m_current;
  bool m_open = false;
};

}  // namespace kt::platform
