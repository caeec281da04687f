/*
 * Packs a list of words into one comma-joined text value and splits it again on loading. The round
 * trip holds only while no word contains a comma itself.
 */
#include "app/also_formats_setting.h"

#include "platform/settings_key.h"

namespace kt::app {

using platform::SettingsAccess;
using platform::SettingsKey;

namespace {
const QString kAlsoFormats = QStringLiteral("AlsoFormats");
}  // namespace

QStringList loadAlsoFormatsSetting(QStringList& errors) {
  SettingsKey key(SettingsAccess::Read);
  const QString text = key.readText(kAlsoFormats);
  errors << key.errors();
  // Skipping empty parts makes an empty text load as an empty list, not as one empty word.
  return text.split(u',', Qt::SkipEmptyParts);
}

void saveAlsoFormatsSetting(const QStringList& words) {
  SettingsKey(SettingsAccess::Change).writeText(kAlsoFormats, words.join(u','));
}

}  // namespace kt::app
