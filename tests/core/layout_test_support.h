#pragma once

#include <QString>
#include <cstdint>
#include <ostream>

#include "raster/picture.h"
#include "workspace/mark_pen.h"
#include "workspace/tmrect.h"

namespace kt::test {

// A rectangle of the custom pieces layout from its corners.
inline workspace::TMRect makeRect(int x1, int y1, int x2, int y2) {
  workspace::TMRect r;
  r.x1 = x1;
  r.y1 = y1;
  r.x2 = x2;
  r.y2 = y2;
  return r;
}

// A picture of pseudo-random pixels: any stray inverted pixel shows.
inline raster::Picture noisePicture(int w, int h, uint32_t seed = 12345) {
  raster::Picture img(w, h, raster::Picture::Format::Rgb32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      line[x] = 0xFF000000u | (seed >> 8);
    }
  }
  return img;
}

// Of two Pictures, two QImages or one of each.
template <typename A, typename B>
int changedPixels(const A& a, const B& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  }
  return n;
}

// The reference outline: the pen goes round from the first corner.
inline void drawReferenceOutline(raster::Picture* picture, int x1, int y1, int x2, int y2) {
  workspace::MarkPen pen(picture);
  pen.moveTo(x1, y1);
  pen.lineTo(x2, y1);
  pen.lineTo(x2, y2);
  pen.lineTo(x1, y2);
  pen.lineTo(x1, y1);
}

}  // namespace kt::test

// Lets GoogleTest print texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
