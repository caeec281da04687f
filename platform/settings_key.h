#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/registry.h"

namespace kt::platform {

// The key under HKEY_LOCAL_MACHINE that holds the program's settings: the
// window writes it, the uninstaller removes it.
inline constexpr char kSettingsKey[] = "\\SOFTWARE\\Korvo Tilvara";

// How a SettingsKey opens the key. A key that does not open is quiet.
enum class SettingsAccess {
  // An existing key, for reading; this also works on a store that cannot
  // be written.
  Read,
  // An existing key, for reading and writing: not opened when missing or
  // when the store cannot be written.
  Change,
  // As Change, and made when missing.
  Create,
  // As Create, after making the key below "\SOFTWARE" first, as the window
  // does before it writes its bounds: once "\SOFTWARE" opens, a key that
  // cannot be made there throws "Failed to create key SOFTWARE\Korvo
  // Tilvara".
  CreateBelowSoftware,
};

// The settings key for one load or one save, with typed reads and writes.
// While the key is not open, reads give their defaults and writes do
// nothing. A missing value reads as its default, quietly. A value of the
// wrong type reads as its default too, and its "Invalid data type for
// '%s'" is kept in errors(), in the order of the reads: a setting that
// reports such values shows them, one that keeps quiet leaves them. A value
// that cannot be stored throws the store's "Failed to set data for '%s'".
class SettingsKey {
 public:
  explicit SettingsKey(SettingsAccess access);

  bool isOpen() const { return m_open; }

  // A 32-bit integer.
  std::optional<int> readInteger(const QString& name);
  int readInteger(const QString& name, int fallback);
  // A 32-bit integer taken as a switch: 0 off, anything else on.
  bool readFlag(const QString& name, bool fallback);
  // Text; empty when missing.
  QString readText(const QString& name);

  // "Invalid data type for '%s'" for each value read that had the wrong
  // type.
  const QStringList& errors() const { return m_errors; }

  void writeInteger(const QString& name, int value);
  // Written as the integer 1 or 0.
  void writeFlag(const QString& name, bool on);
  void writeText(const QString& name, const QString& text);

 private:
  Registry m_registry{RootKey::LocalMachine};
  bool m_open = false;
  QStringList m_errors;
};

}  // namespace kt::platform
