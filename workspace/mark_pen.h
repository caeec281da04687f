#pragma once

#include <cstdint>

#include "raster/picture.h"

namespace kt::workspace {

using kt::raster::Picture;

// The pen that draws every layout mark straight into the picture's pixels:
// one pixel wide, dashed 18 pixels on and 6 off, inverting each pixel it
// paints. The dash pattern starts afresh at each moveTo and runs on across
// the lineTo calls that follow; the end point of a lineTo is not painted.
// So drawing the same marks twice leaves the picture as it was. Pixels
// outside the picture are skipped without moving the pattern out of step.
class MarkPen {
 public:
  static constexpr int kDashOn = 18;
  static constexpr int kDashPeriod = 24;

  explicit MarkPen(Picture* picture) : m_picture(picture) {}

  void moveTo(int x, int y);
  void lineTo(int x, int y);

  // The picture is a 32-bit RGB image, or a 32-bit ARGB one (not
  // premultiplied); others are converted by the caller. In a picture with
  // alpha a marked pixel is opaque, the inverse of what it shows over
  // white, so that the mark shows on transparent pixels too; the pixel is
  // kept aside for the picture until it is painted again, which gives it
  // back as it was.
  Picture* picture() const { return m_picture; }

 private:
  void invert(int64_t x, int64_t y);

  Picture* m_picture;
  int64_t m_x = 0;
  int64_t m_y = 0;
  int64_t m_phase = 0;
};

// Forgets what the pen kept aside for the marks on this picture object:
// for a picture object that takes a new picture, whose pixels carry no
// marks.
void forgetMarks(const Picture* picture);

// Draws a polyline: moveTo the first point and lineTo the others.
void drawLine(Picture* picture, int x0, int y0, int x1, int y1);

}  // namespace kt::workspace
