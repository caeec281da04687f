/*
 * Keeps the zoom page's tile size and layout word in the settings: loading opens the key for
 * reading and hands its collected errors to the caller, while saving opens it for change and
 * reports none.
 */
#include "app/zoom_setting.h"

#include "platform/settings_key.h"

namespace kt::app {

using platform::SettingsAccess;
using platform::SettingsKey;

namespace {
const QString kZoomTileSize = QStringLiteral("ZoomTileSize");
const QString kZoomLayout = QStringLiteral("ZoomLayout");
}  // namespace

ZoomSetting loadZoomSetting(QStringList& errors) {
  SettingsKey key(SettingsAccess::Read);
  ZoomSetting setting;
  setting.tileSize = key.readInteger(kZoomTileSize);
  setting.layout = key.readText(kZoomLayout);
  errors << key.errors();
  return setting;
}

void saveZoomSetting(int tileSize, const QString& layout) {
  SettingsKey key(SettingsAccess::Change);
  key.writeInteger(kZoomTileSize, tileSize);
  key.writeText(kZoomLayout, layout);
}

}  // namespace kt::app
