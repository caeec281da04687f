#pragma once

// Helpers shared by the picture reader tests: the 13 x 9 red "F" on blue of
// tests/data/pictures, and a readable comparison of two pictures.

#include <QImage>
#include <QString>
#include <string>

#include "raster/picture.h"

namespace kt::test {

constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kBlue = 0xFF0000FFu;

inline bool isRedInF(int x, int y) {
  if (y < 1 || y > 7) return false;
  if (x == 3 || x == 4) return true;
  return (y == 1 && x <= 10 && x >= 3) || (y == 4 && x <= 8 && x >= 3);
}

inline QImage fPicture() {
  QImage f(13, 9, QImage::Format_RGB32);
  for (int y = 0; y < f.height(); ++y)
    for (int x = 0; x < f.width(); ++x) f.setPixel(x, y, isRedInF(x, y) ? kRed : kBlue);
  return f;
}

inline QString picturePath(const char* name) {
  return QStringLiteral(KT_TEST_DATA_DIR "/pictures/") + QLatin1String(name);
}

inline bool isRgb32(const QImage& image) { return image.format() == QImage::Format_RGB32; }
inline bool isRgb32(const kt::raster::Picture& picture) { return !picture.hasAlpha(); }

// Empty when the two are the same RGB32 picture, else the first difference;
// each a Picture or a QImage.
template <typename Got, typename Want>
std::string pictureDifference(const Got& got, const Want& want) {
  if (!isRgb32(got)) return "format not RGB32";
  if (got.size() != want.size()) {
    return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height());
  }
  for (int y = 0; y < want.height(); ++y) {
    for (int x = 0; x < want.width(); ++x) {
      if (got.pixel(x, y) != want.pixel(x, y)) {
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " +
               QString::number(got.pixel(x, y), 16).toStdString() + " instead of " +
               QString::number(want.pixel(x, y), 16).toStdString();
      }
    }
  }
  return {};
}

}  // namespace kt::test
