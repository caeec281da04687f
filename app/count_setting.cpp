/*
 * Loads and saves the count mode as three separate values. Loading starts from the struct's
 * defaults and lets a stored count replace its default only when it passes the range check.
 */
#include "app/count_setting.h"

#include "platform/settings_key.h"

namespace kt::app {

using platform::SettingsAccess;
using platform::SettingsKey;

namespace {
const QString kByCount = QStringLiteral("EqualByCount");
const QString kColumns = QStringLiteral("EqualColumns");
const QString kRows = QStringLiteral("EqualRows");
}  // namespace

CountSetting loadCountSetting(QStringList& errors) {
  CountSetting s;
  SettingsKey key(SettingsAccess::Read);
  s.byCount = key.readFlag(kByCount, s.byCount);
  const int columns = key.readInteger(kColumns, s.columns);
  const int rows = key.readInteger(kRows, s.rows);
  // Each count is checked by itself: 0 columns and 5 rows in the store load as 2 x 5.
  if (columns >= 1 && columns <= kMaxCount) s.columns = columns;
  if (rows >= 1 && rows <= kMaxCount) s.rows = rows;
  errors << key.errors();
  return s;
}

// Nothing is checked here, so a count out of range is stored as given and loads as 2.
void saveCountSetting(const CountSetting& setting) {
  SettingsKey key(SettingsAccess::Change);
  key.writeFlag(kByCount, setting.byCount);
  key.writeInteger(kColumns, setting.columns);
  key.writeInteger(kRows, setting.rows);
}

}  // namespace kt::app
