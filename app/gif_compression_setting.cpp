/*
 * Maps a yes/no choice to a stored integer and back.
 */
#include "app/gif_compression_setting.h"

#include "platform/settings_key.h"

namespace kt::app {

using platform::SettingsAccess;
using platform::SettingsKey;

namespace {
const QString kGifCompression = QStringLiteral("GifCompression");
}  // namespace

bool loadGifLzwSetting(QStringList& errors) {
  SettingsKey key(SettingsAccess::Read);
  const int value = key.readInteger(kGifCompression, 0);
  errors << key.errors();
  // Only an exact 1 counts, so a stored 2 loads as false, where a flag would read it as on.
  return value == 1;
}

void saveGifLzwSetting(bool lzw) {
  SettingsKey(SettingsAccess::Change).writeInteger(kGifCompression, lzw ? 1 : 0);
}

}  // namespace kt::app
