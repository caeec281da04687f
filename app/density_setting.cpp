/*
 * Keeps one number in the settings and puts it through the same range check on loading and on
 * saving.
 */
#include "app/density_setting.h"

#include "platform/settings_key.h"

namespace kt::app {

using platform::SettingsAccess;
using platform::SettingsKey;

namespace {
const QString kDensity = QStringLiteral("Density");
constexpr int kMostDensity = 3;
// Falls back to 1 instead of going to the nearer end: 4 becomes 1, not 3.
int checked(int density) { return density >= 1 && density <= kMostDensity ? density : 1; }
}  // namespace

int loadDensitySetting(QStringList& errors) {
  SettingsKey key(SettingsAccess::Read);
  const int value = key.readInteger(kDensity, 1);
  errors << key.errors();
  return checked(value);
}

void saveDensitySetting(int density) {
  SettingsKey(SettingsAccess::Change).writeInteger(kDensity, checked(density));
}

}  // namespace kt::app
