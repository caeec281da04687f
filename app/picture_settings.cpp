#include "app/picture_settings.h"

#include "platform/settings_key.h"

namespace kt::app {

using platform::SettingsAccess;
using platform::SettingsKey;

namespace {
const QString kOrient = QStringLiteral("OrientPictures");
const QString kConvert = QStringLiteral("ConvertColors");
}  // namespace

PictureSettings loadPictureSettings() {
  PictureSettings s;
  // Opened for writing: a store that cannot be written loads the defaults.
  SettingsKey key(SettingsAccess::Change);
  s.orient = key.readFlag(kOrient, s.orient);
  s.convertColors = key.readFlag(kConvert, s.convertColors);
  s.errors = key.errors();
  return s;
}

void savePictureSettings(const PictureSettings& settings) {
  SettingsKey key(SettingsAccess::Create);
  key.writeFlag(kOrient, settings.orient);
  key.writeFlag(kConvert, settings.convertColors);
}

}  // namespace kt::app
