#pragma once

// What the PNG, WebP and GIF readers share: their failure message, the
// damage they note, and the filler of the part of a picture that could not
// be read.

#include <QString>
#include <algorithm>
#include <cstdint>
#include <string>

#include "picture/picture_budget.h"
#include "platform/error.h"
#include "raster/picture.h"

namespace kt::picture::reading {

using kt::raster::Picture;

// The name a picture in memory goes by in messages.
inline QString memoryName() { return QStringLiteral("(memory)"); }

// "Cannot read PNG file "name": what"
[[noreturn]] inline void refuse(const char* format, const QString& name, const std::string& what) {
  throw Error(QStringLiteral("Cannot read %1 file \"%2\": %3")
                  .arg(QLatin1String(format), name, QString::fromStdString(what))
                  .toStdString());
}

// A part of the picture that the data do not reach: grey where the picture
// is opaque, transparent where it has alpha.
inline uint32_t filler(bool alpha) { return alpha ? 0x00000000u : 0xFF808080u; }
inline const char* fillerName(bool alpha) { return alpha ? "transparent" : "grey"; }
inline uint32_t filler(const Picture& picture) { return filler(picture.hasAlpha()); }
inline const char* fillerName(const Picture& picture) { return fillerName(picture.hasAlpha()); }

// Fills rows from..to-1 of the columns left..left+width-1 (inside the
// picture) with the filler.
inline void fillArea(Picture& picture, int left, int width, int from, int to) {
  const uint32_t colour = filler(picture);
  for (int y = std::max(from, 0); y < std::min(to, picture.height()); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y)) + left;
    std::fill(row, row + width, colour);
  }
}

// Damaged data: a tolerant reading notes them and goes on with what could
// be read; any other reading refuses the file.
inline void damaged(PictureChecks* checks, const char* format, const QString& name,
                    const std::string& what, bool unread, const std::string& shownAs) {
  if (checks == nullptr || !checks->tolerateDamage) refuse(format, name, what);
  checks->noteDamage(what, unread, shownAs);
}

// A pixel of four bytes red, green, blue, alpha as a 32-bit ARGB value.
inline uint32_t fromRgba(const uint8_t* p) {
  return uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

// Turns a row of red, green, blue, alpha bytes into 32-bit ARGB values in
// place.
inline void rgbaToArgbRow(uchar* row, int width) {
  auto* out = reinterpret_cast<uint32_t*>(row);
  for (int x = 0; x < width; ++x) out[x] = fromRgba(row + 4 * static_cast<std::size_t>(x));
}

}  // namespace kt::picture::reading
