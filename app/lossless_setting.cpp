/*
 * Keeps one yes-or-no choice as a stored integer, reading any number other than 0 as true.
 */
#include "app/lossless_setting.h"

#include "platform/error.h"
#include "platform/registry.h"

namespace kt::app {

namespace {
const QString kSettingsKey = QStringLiteral("\\SOFTWARE\\Korvo Tilvara");
const QString kLossless = QStringLiteral("Lossless");
}  // namespace

bool loadLosslessSetting(QStringList& errors) {
  platform::Registry reg(platform::RootKey::LocalMachine);
  // A missing value returns here, before the read, so it adds nothing to `errors`; a value that
  // fails to read does.
  if (!reg.openKeyReadOnly(kSettingsKey) || !reg.valueExists(kLossless)) return false;
  try {
    return reg.readInteger(kLossless) != 0;
  } catch (const kt::Error& e) {
    errors << QString::fromStdString(e.what());
    return false;
  }
}

void saveLosslessSetting(bool lossless) {
  platform::Registry reg(platform::RootKey::LocalMachine);
  if (!reg.openKey(kSettingsKey, false)) return;
  reg.writeInteger(kLossless, lossless ? 1 : 0);
}

}  // namespace kt::app
