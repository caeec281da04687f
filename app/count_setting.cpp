/*
 * Moves the count mode between a CountSetting and three stored integers. Loading begins with the
 * struct's defaults and replaces a field just when its value can be read and is usable, so the
 * caller gets a complete setting whatever the store holds. Saving writes the fields unchecked; the
 * range is enforced on loading alone.
 */
#include "app/count_setting.h"

#include "platform/error.h"
#include "platform/registry.h"

namespace kt::app {

namespace {
const QString kSettingsKey = QStringLiteral("\\SOFTWARE\\Korvo Tilvara");
const QString kByCount = QStringLiteral("EqualByCount");
const QString kColumns = QStringLiteral("EqualColumns");
const QString kRows = QStringLiteral("EqualRows");
}  // namespace

CountSetting loadCountSetting(QStringList& errors) {
  CountSetting s;
  platform::Registry reg(platform::RootKey::LocalMachine);
  if (!reg.openKeyReadOnly(kSettingsKey)) return s;
  auto read = [&](const QString& name, int fallback) {
    if (!reg.valueExists(name)) return fallback;
    try {
      return reg.readInteger(name);
    } catch (const kt::Error& e) {
      errors << QString::fromStdString(e.what());
      return fallback;
    }
  };
  s.byCount = read(kByCount, 0) != 0;
  const int columns = read(kColumns, s.columns);
  const int rows = read(kRows, s.rows);
  // Each count is judged by itself: stored columns of 0 and rows of 5 give 2 x 5.
  if (columns >= 1 && columns <= kMaxCount) s.columns = columns;
  if (rows >= 1 && rows <= kMaxCount) s.rows = rows;
  return s;
}

void saveCountSetting(const CountSetting& setting) {
  platform::Registry reg(platform::RootKey::LocalMachine);
  if (!reg.openKey(kSettingsKey, false)) return;
  reg.writeInteger(kByCount, setting.byCount ? 1 : 0);
  reg.writeInteger(kColumns, setting.columns);
  reg.writeInteger(kRows, setting.rows);
}

}  // namespace kt::app
