/*
 * Loads and saves the main window's bounds, quality and page settings as one value each. Loading
 * hands the quality on as stored, and clampQuality is there for callers that need it in range.
 */
#include "app/settings.h"

#include <algorithm>

#include "platform/settings_key.h"

namespace kt::app {

using platform::SettingsAccess;
using platform::SettingsKey;

// For example, 4 becomes 10 and 250 becomes 100.
int clampQuality(int quality) { return std::clamp(quality, 10, 100); }

StoredSettings loadSettings() {
  StoredSettings s;
  SettingsKey key(SettingsAccess::Create);
  if (!key.isOpen()) return s;
  s.applied = true;
  // Read without a fallback, so a missing value stays an empty optional; Left, Top and Quality
  // pass their own field as the fallback, which keeps the defaults in the struct alone.
  s.height = key.readInteger(QStringLiteral("Height"));
  s.width = key.readInteger(QStringLiteral("Width"));
  s.left = key.readInteger(QStringLiteral("Left"), s.left);
  s.top = key.readInteger(QStringLiteral("Top"), s.top);
  s.quality = key.readInteger(QStringLiteral("Quality"), s.quality);
  s.pageStyle = key.readText(QStringLiteral("PageStyle"));
  s.baseUrl = key.readText(QStringLiteral("BaseURL"));
  s.maxPixels = key.readInteger(QStringLiteral("MaxPixels"));
  s.maxPieces = key.readInteger(QStringLiteral("MaxPieces"));
  s.errors = key.errors();
  return s;
}

void saveSettings(int height, int width, int left, int top, int quality,
                  const std::optional<PageSettings>& page) {
  SettingsKey key(SettingsAccess::CreateBelowSoftware);
  key.writeInteger(QStringLiteral("Height"), height);
  key.writeInteger(QStringLiteral("Width"), width);
  key.writeInteger(QStringLiteral("Left"), left);
  key.writeInteger(QStringLiteral("Top"), top);
  key.writeInteger(QStringLiteral("Quality"), quality);
  // Without page settings the stored style and address stay as they are instead of being emptied.
  if (page) {
    key.writeText(QStringLiteral("PageStyle"), page->style);
    key.writeText(QStringLiteral("BaseURL"), page->baseUrl);
  }
}

}  // namespace kt::app
