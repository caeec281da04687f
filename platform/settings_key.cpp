/*
 * Opens the settings key once, in the constructor, and passes typed reads and writes through that
 * one registry session. Whether it opened, kept in m_open, decides if later calls reach the store.
 * Reads catch the store's errors and collect their texts; errors from writes go on to the caller.
 */
#include "platform/settings_key.h"

#include "platform/error.h"

namespace kt::platform {

SettingsKey::SettingsKey(SettingsAccess access) {
  const QString key = QString::fromLatin1(kSettingsKey);
  switch (access) {
    case SettingsAccess::Read:
      m_open = m_registry.openKeyReadOnly(key);
      break;
    case SettingsAccess::Change:
      m_open = m_registry.openKey(key, false);
      break;
    case SettingsAccess::Create:
      m_open = m_registry.openKey(key, true);
      break;
    case SettingsAccess::CreateBelowSoftware:
      // If this open fails, createKey is skipped and the last openKey settles m_open without a
      // throw.
      if (m_registry.openKey(QStringLiteral("\\SOFTWARE"), true)) {
        // The same key, named from the root without the leading backslash.
        m_registry.createKey(key.mid(1));
      }
      m_registry.closeKey();
      m_open = m_registry.openKey(key, true);
      break;
  }
}

std::optional<int> SettingsKey::readInteger(const QString& name) {
  // Registry::readInteger throws for a missing value, so without the valueExists test an absent
  // setting would add an entry to m_errors.
  if (!m_open || !m_registry.valueExists(name)) return std::nullopt;
  try {
    return m_registry.readInteger(name);
  } catch (const kt::Error& e) {
    m_errors << QString::fromStdString(e.what());
    return std::nullopt;
  }
}

int SettingsKey::readInteger(const QString& name, int fallback) {
  return readInteger(name).value_or(fallback);
}

bool SettingsKey::readFlag(const QString& name, bool fallback) {
  const std::optional<int> value = readInteger(name);
  // A stored 0 gives false even when fallback is true; a stored 2 gives true.
  return value ? *value != 0 : fallback;
}

QString SettingsKey::readText(const QString& name) {
  if (!m_open) return QString();
  try {
    // Needs no valueExists test, since a missing text comes back empty instead of throwing.
    return m_registry.readString(name);
  } catch (const kt::Error& e) {
    m_errors << QString::fromStdString(e.what());
    return QString();
  }
}

void SettingsKey::writeInteger(const QString& name, int value) {
  if (m_open) m_registry.writeInteger(name, value);
}

void SettingsKey::writeFlag(const QString& name, bool on) { writeInteger(name, on ? 1 : 0); }

void SettingsKey::writeText(const QString& name, const QString& text) {
  if (m_open) m_registry.writeString(name, text);
}

}  // namespace kt::platform
