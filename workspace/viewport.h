#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>
#include <span>

#include "workspace/tmrect.h"

namespace kt::workspace {

// Beyond this horizontal maximum the horizontal bar no longer moves the
// picture.
constexpr int kHorizontalScrollLimit = 65535;

// One scroll bar after fitting: whether it shows, its range 0..maximum, its
// length along the viewport's edge, and its position, kept within range.
struct ScrollBarFit {
  bool shown = false;
  int maximum = 0;
  int length = 0;
  int position = 0;
};

struct ScrollFit {
  ScrollBarFit vertical;
  ScrollBarFit horizontal;
  int pictureTop = 0;              // offset of the picture in the viewport
  std::optional<int> pictureLeft;  // unset: the picture stays where it is
};

// FitScrollBars: a bar shows when the picture is longer than the viewport
// along its axis, with maximum = picture - viewport and the viewport's
// length. A position above the new maximum drops to it, and the picture
// follows. A hidden bar returns to 0 and so does the picture on that axis,
// so no part of a picture that now fits is left out of sight.
ScrollFit fitScrollBars(QSize viewport, QSize picture, int verticalPosition,
                        int horizontalPosition);

// Picture offsets for a scroll bar position (ScrollBar1Change and
// ScrollBar2Change). The horizontal one is unset while the horizontal
// maximum exceeds kHorizontalScrollLimit.
int pictureTopFor(int verticalPosition);
std::optional<int> pictureLeftFor(int horizontalPosition, int horizontalMaximum);

// Zoom: how many device pixels show one picture pixel. The steps of zoom in
// and zoom out; a factor between two steps (a fitted picture) goes to the
// next step in the direction asked.
constexpr double kZoomSteps[] = {1.0 / 32, 1.0 / 24, 1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 0.25,
                                 1.0 / 3,  0.5,      2.0 / 3,  1.0,      1.5,     2.0,     3.0,
                                 4.0,      6.0,      8.0,      12.0,     16.0};

// The largest factor at which the whole picture fits the viewport (both in
// device pixels), never above 1: a picture that fits already shows at its
// true size.
double fitZoom(QSize viewport, QSize picture);
// Whether a new picture opens fitted: when it is larger than the viewport.
bool opensFitted(QSize viewport, QSize picture);
double zoomIn(double zoom);
double zoomOut(double zoom);
// The factor as the window shows it: "25 %", "9.8 %" below 10 %.
QString zoomText(double zoom);
// The same with a preview's note: "25 % (preview, 1/4 size)" for a picture
// shown reduced to 1/reduction of each side; without a reduction (1) as
// above.
QString zoomText(double zoom, int reduction);

// The angle of one wheel notch, as the wheel events give it.
constexpr int kWheelNotch = 120;

// The Ctrl wheel's zoom: each notch one zoom step; a fine wheel's smaller
// turns are collected until they make a notch. The upright turn counts,
// else the one across.
class WheelZoom {
 public:
  // The zoom steps that this turn completes: above 0 in, below 0 out. The
  // rest, less than a notch, waits for the next turns.
  int turn(QPoint angleDelta);

 private:
  int m_collected = 0;
};

// How far a wheel turn without Ctrl scrolls the view, in screen pixels:
// the device's pixel delta when it gives one, else `scrollLines` lines of
// 20 pixels a notch. With Shift an upright turn goes across.
QPoint wheelScroll(QPoint pixelDelta, QPoint angleDelta, int scrollLines, bool shift);

// The length on screen of a picture length at `scale` screen units per
// picture pixel: rounded up, so the last pixel shows whole; at least 1 for
// a picture that is not empty.
int scaledLength(int pictureLength, double scale);
// The picture coordinate under a screen coordinate.
int pictureCoordinate(double screen, double scale);
// The picture pixels of one screen unit: from the one under its start to
// the last that starts inside it (where the marks overlay draws a mark at
// that coordinate); one pixel when the scale is 1 or more.
struct PixelSpan {
  int first = 0;
  int last = 0;
};
PixelSpan pictureSpan(double screen, double scale);

// Where a scroll bar goes so that the picture coordinate stays under the
// screen point `at` (viewport coordinates) at the new scale; 0..maximum.
int scrollToKeep(double pictureCoord, double scale, double at, int maximum);

// Where a scroll bar at `position` goes so that the span from `first` to
// `last` (screen units along the picture) shows in a view `length` long:
// as little a move as does it, the span's start first when it is longer
// than the view; 0..maximum.
int scrollToShow(double first, double last, int position, int length, int maximum);

// The point the pointer picks on the rectangles page when one screen pixel
// covers several picture pixels (zoomed out): an edge of a rectangle that
// lies among the covered pixels is taken, so that an edge is grabbed where
// it shows. Otherwise the first covered pixel. The spans are those of
// pictureSpan on each axis.
QPoint snapToEdges(std::span<const TMRect> rects, PixelSpan x, PixelSpan y);

}  // namespace kt::workspace
