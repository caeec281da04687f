#pragma once

#include <QString>
#include <cstdint>

namespace kt::workspace {

// One rectangle of the custom pieces layout; the rectangle page's grid
// cells use the same record, with the four grid fields filled in.
struct TMRect {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
  bool drawn = false;
  int32_t rowSpan = 0;
  int32_t colSpan = 0;
  int32_t row = 0;
  int32_t col = 0;
  QString url;
  QString MOImg;
  QString ALT;
};

// Room in the rectangle list; rectangles are numbered from 1.
constexpr int kMaxRects = 1000;

}  // namespace kt::workspace
