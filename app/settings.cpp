/*
 * Loads and saves the main window's bounds, quality and page settings. Each value is read on its
 * own, so one bad value costs only itself, and its message travels back in the result. Values come
 * back as stored: bringing them into range is left to the caller, for which clampQuality serves
 * the quality.
 */
#include "app/settings.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/registry.h"

namespace kt::app {

namespace {
const QString kSettingsKey = QStringLiteral("\\SOFTWARE\\Korvo Tilvara");
}

// For example, 5 becomes 10, 120 becomes 100 and 50 stays.
int clampQuality(int quality) { return std::clamp(quality, 10, 100); }

StoredSettings loadSettings() {
  StoredSettings s;
  platform::Registry reg(platform::RootKey::LocalMachine);
  if (!reg.openKey(kSettingsKey, true)) return s;
  s.applied = true;
  auto read = [&](const char* name) -> std::optional<int> {
    const QString value = QString::fromLatin1(name);
    if (!reg.valueExists(value)) return std::nullopt;
    try {
      return reg.readInteger(value);
    } catch (const kt::Error& e) {
      s.errors << QString::fromStdString(e.what());
      return std::nullopt;
    }
  };
  // Height and width stay optional so that the caller can tell a missing size from a stored one;
  // the next three values have fixed defaults instead.
  s.height = read("Height");
  s.width = read("Width");
  s.left = read("Left").value_or(40);
  s.top = read("Top").value_or(40);
  s.quality = read("Quality").value_or(50);
  // Unlike `read`, this makes no existence test first; a read that throws gives empty text and
  // adds its message.
  auto readText = [&](const char* name) -> QString {
    try {
      return reg.readString(QString::fromLatin1(name));
    } catch (const kt::Error& e) {
      s.errors << QString::fromStdString(e.what());
      return QString();
    }
  };
  s.pageStyle = readText("PageStyle");
  s.baseUrl = readText("BaseURL");
  s.maxPixels = read("MaxPixels");
  return s;
}

void saveSettings(int height, int width, int left, int top, int quality,
                  const std::optional<PageSettings>& page) {
  platform::Registry reg(platform::RootKey::LocalMachine);
  if (reg.openKey(QStringLiteral("\\SOFTWARE"), true)) {
    reg.createKey(QStringLiteral("SOFTWARE\\Korvo Tilvara"));
  }
  reg.closeKey();
  if (!reg.openKey(kSettingsKey, true)) return;
  // The values are written one by one, so a write that throws leaves the earlier ones already
  // changed.
  reg.writeInteger(QStringLiteral("Height"), height);
  reg.writeInteger(QStringLiteral("Width"), width);
  reg.writeInteger(QStringLiteral("Left"), left);
  reg.writeInteger(QStringLiteral("Top"), top);
  reg.writeInteger(QStringLiteral("Quality"), quality);
  // Without page settings the stored style and base address stay as they were; they are not
  // blanked.
  if (page) {
    reg.writeString(QStringLiteral("PageStyle"), page->style);
    reg.writeString(QStringLiteral("BaseURL"), page->baseUrl);
  }
}

}  // namespace kt::app
