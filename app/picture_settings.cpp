/*
 * Loads and saves the two picture-loading switches as stored integers. A load gives back one
 * struct holding both the switches and the messages of failed reads, so the caller has no separate
 * error list to pass.
 */
#include "app/picture_settings.h"

#include "platform/error.h"
#include "platform/registry.h"

namespace kt::app {

namespace {
const QString kSettingsKey = QStringLiteral("\\SOFTWARE\\Korvo Tilvara");
const QString kOrient = QStringLiteral("OrientPictures");
const QString kConvert = QStringLiteral("ConvertColors");
}  // namespace

PictureSettings loadPictureSettings() {
  PictureSettings s;
  platform::Registry reg(platform::RootKey::LocalMachine);
  if (!reg.openKey(kSettingsKey, false)) return s;
  auto read = [&](const QString& name, bool fallback) {
    if (!reg.valueExists(name)) return fallback;
    try {
      return reg.readInteger(name) != 0;
    } catch (const kt::Error& e) {
      // The lambda holds `s` by reference, so the message goes out with the returned settings, and
      // a failure on the first switch still lets the second be read.
      s.errors << QString::fromStdString(e.what());
      return fallback;
    }
  };
  s.orient = read(kOrient, true);
  s.convertColors = read(kConvert, true);
  return s;
}

void savePictureSettings(const PictureSettings& settings) {
  platform::Registry reg(platform::RootKey::LocalMachine);
  if (!reg.openKey(kSettingsKey, true)) return;
  reg.writeInteger(kOrient, settings.orient ? 1 : 0);
  reg.writeInteger(kConvert, settings.convertColors ? 1 : 0);
}

}  // namespace kt::app
