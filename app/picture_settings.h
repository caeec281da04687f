#pragma once

#include <QStringList>

namespace kt::app {

// How the window loads pictures, kept beside its other settings under
// HKEY_LOCAL_MACHINE "\SOFTWARE\Korvo Tilvara" as 32-bit integers (0 off,
// anything else on): "OrientPictures" turns a picture upright by its EXIF
// orientation, "ConvertColors" converts an embedded colour profile to
// sRGB. Both are on when missing.
struct PictureSettings {
  bool orient = true;
  bool convertColors = true;
  // "Invalid data type for '%s'" for each value of the wrong type; such a
  // value keeps its default.
  QStringList errors;
};

PictureSettings loadPictureSettings();

// Writes both values. A key that cannot be opened makes it do nothing; a
// value that cannot be written throws with the store's message.
void savePictureSettings(const PictureSettings& settings);

}  // namespace kt::app
