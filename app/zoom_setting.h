#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kt::app {

// The window's tiles of the zoom page, shown while the Zoom style is
// chosen, kept beside the window's other settings: "ZoomTileSize", a 32-bit
// integer (pixels), and "ZoomLayout", text (the layout's word, "dzi" or
// "iiif"). Missing, or when the key cannot be opened: no size and no word,
// and the window keeps its own (256, the Deep Zoom layout). A value of the
// wrong type adds "Invalid data type for '%s'" to `errors` and counts as
// missing.
struct ZoomSetting {
  std::optional<int> tileSize;
  QString layout;
};
ZoomSetting loadZoomSetting(QStringList& errors);

// Writes both; does nothing when the key cannot be opened.
void saveZoomSetting(int tileSize, const QString& layout);

}  // namespace kt::app
