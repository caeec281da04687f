/*
 * Keeps an index into a short list of choices, replacing one out of range by 0 both ways.
 */
#include "app/gif_palette_setting.h"

#include "platform/settings_key.h"

namespace kt::app {

using platform::SettingsAccess;
using platform::SettingsKey;

namespace {
const QString kGifPalette = QStringLiteral("GifPalette");
// Valid indexes run from 0 to 2; a further choice needs this raised, or its index turns into 0.
constexpr int kPalettes = 3;
}  // namespace

int loadGifPaletteSetting(QStringList& errors) {
  SettingsKey key(SettingsAccess::Read);
  const int value = key.readInteger(kGifPalette, 0);
  errors << key.errors();
  return value >= 0 && value < kPalettes ? value : 0;
}

void saveGifPaletteSetting(int palette) {
  SettingsKey(SettingsAccess::Change)
      .writeInteger(kGifPalette, palette >= 0 && palette < kPalettes ? palette : 0);
}

}  // namespace kt::app
