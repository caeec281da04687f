/*
 * Keeps a single flag in the settings, off unless a stored value turns it on.
 */
#include "app/lossless_setting.h"

#include "platform/settings_key.h"

namespace kt::app {

using platform::SettingsAccess;
using platform::SettingsKey;

namespace {
const QString kLossless = QStringLiteral("Lossless");
}  // namespace

bool loadLosslessSetting(QStringList& errors) {
  SettingsKey key(SettingsAccess::Read);
  const bool lossless = key.readFlag(kLossless, false);
  // Taken after the read, because the key gathers its errors while values are read.
  errors << key.errors();
  return lossless;
}

void saveLosslessSetting(bool lossless) {
  SettingsKey(SettingsAccess::Change).writeFlag(kLossless, lossless);
}

}  // namespace kt::app
