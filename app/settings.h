#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kt::app {

// The main window's stored settings: bounds and JPEG quality, kept under
// HKEY_LOCAL_MACHINE "\SOFTWARE\Korvo Tilvara" as 32-bit integers.
struct StoredSettings {
  // False when the key could not be opened: nothing is applied, not even
  // the defaults.
  bool applied = false;
  std::optional<int> height;  // keep the design height when missing
  std::optional<int> width;   // keep the design width when missing
  int left = 40;
  int top = 40;
  int quality = 50;  // as stored; the spin edit brings it into 10..100
  // The page style's word ("classic", "responsive", ...) and the e-mail
  // page's base address, kept as text under "PageStyle" and "BaseURL";
  // empty when missing.
  QString pageStyle;
  QString baseUrl;
  // "MaxPixels": the largest picture loaded without asking, in pixels; the
  // default (half the machine's memory) when missing or below 1. Read only:
  // the window does not write it.
  std::optional<int> maxPixels;
  // "MaxPieces": the most pieces a split writes without asking; the
  // default (kt::split::kDefaultMaxPieces) when missing or below 1. Read
  // only, as "MaxPixels".
  std::optional<int> maxPieces;
  // "Invalid data type for '%s'" for each value of the wrong type; such a
  // value counts as missing and the other values still apply.
  QStringList errors;
};

StoredSettings loadSettings();

// The page settings kept beside the window's.
struct PageSettings {
  QString style;    // the style's word
  QString baseUrl;  // the e-mail page's base address
};

// Writes Height, Width, Left, Top and Quality in that order, then PageStyle
// and BaseURL when page settings are given. A key that cannot be opened
// makes it do nothing; a subkey that cannot be created or a value that
// cannot be written throws with the store's message.
void saveSettings(int height, int width, int left, int top, int quality,
                  const std::optional<PageSettings>& page = std::nullopt);

// A quality set from outside the spin edit's range goes to the nearer end.
int clampQuality(int quality);

}  // namespace kt::app
