/*
 * Does the arithmetic between picture pixels and the screen: scroll ranges and offsets, zoom
 * factors and their text, wheel turns, and the conversions used for painting and picking. The
 * functions keep nothing between calls; only WheelZoom carries a remainder from one turn to the
 * next. pictureSpan builds on pictureCoordinate, and snapToEdges searches such spans for rectangle
 * edges.
 */
#include "workspace/viewport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kt::workspace {
namespace {

// With a viewport of 300, a picture of 1000 and an old position of 800, maximum is 700 and the
// position drops to 700. Equal lengths need no bar.
ScrollBarFit fitBar(int viewportLength, int pictureLength, int position) {
  ScrollBarFit bar;
  bar.length = viewportLength;
  if (viewportLength < pictureLength) {
    bar.shown = true;
    bar.maximum = pictureLength - viewportLength;
    bar.position = std::clamp(position, 0, bar.maximum);
  }
  return bar;
}

}  // namespace

ScrollFit fitScrollBars(QSize viewport, QSize picture, int verticalPosition,
                        int horizontalPosition) {
  ScrollFit fit;
  fit.vertical = fitBar(viewport.height(), picture.height(), verticalPosition);
  fit.horizontal = fitBar(viewport.width(), picture.width(), horizontalPosition);
  fit.pictureTop = pictureTopFor(fit.vertical.position);
  fit.pictureLeft = pictureLeftFor(fit.horizontal.position, fit.horizontal.maximum);
  return fit;
}

int pictureTopFor(int verticalPosition) { return -verticalPosition; }

std::optional<int> pictureLeftFor(int horizontalPosition, int horizontalMaximum) {
  if (horizontalMaximum > kHorizontalScrollLimit) return std::nullopt;
  return -horizontalPosition;
}

namespace {

// Screen positions divided by the scale land a hair below a whole number
// (0.3 / 0.1); this much is taken as exact.
constexpr double kEpsilon = 1e-9;

// Casting a double outside int's range is undefined, so such values end at the nearest limit. The
// negated test also sends NaN to the minimum.
int toInt(double v) {
  constexpr double lo = std::numeric_limits<int>::min();
  constexpr double hi = std::numeric_limits<int>::max();
  if (!(v >= lo)) return std::numeric_limits<int>::min();
  if (v >= hi) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

}  // namespace

double fitZoom(QSize viewport, QSize picture) {
  if (picture.isEmpty() || viewport.isEmpty()) return 1.0;
  // A 1600 x 900 picture in an 800 x 600 viewport gives 0.5 and 0.67; the smaller lets both sides
  // fit.
  const double zoom = std::min(static_cast<double>(viewport.width()) / picture.width(),
                               static_cast<double>(viewport.height()) / picture.height());
  return std::min(zoom, 1.0);
}

bool opensFitted(QSize viewport, QSize picture) { return fitZoom(viewport, picture) < 1.0; }

double zoomIn(double zoom) {
  for (const double step : kZoomSteps) {
    if (step > zoom * (1 + kEpsilon)) return step;
  }
  return zoom;
}

double zoomOut(double zoom) {
  double lower = zoom;
  // The steps ascend, so the last one assigned is the nearest below: 0.3 goes to 0.25. The margin
  // keeps a zoom a hair above a step from landing on that same step.
  for (const double step : kZoomSteps) {
    if (step < zoom * (1 - kEpsilon)) lower = step;
  }
  return lower;
}

QString zoomText(double zoom) {
  const double percent = zoom * 100;
  // From 9.95 on, one decimal would round to 10.0, so the whole-number form takes over.
  if (percent < 9.95) return QStringLiteral("%1 %").arg(percent, 0, 'f', 1);
  return QStringLiteral("%1 %").arg(std::lround(percent));
}

QString zoomText(double zoom, int reduction) {
  if (reduction <= 1) return zoomText(zoom);
  return QStringLiteral("%1 (preview, 1/%2 size)").arg(zoomText(zoom)).arg(reduction);
}

int WheelZoom::turn(QPoint angleDelta) {
  // Wide enough for any turn on top of what was collected.
  const int64_t total =
      int64_t{m_collected} + (angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x());
  // The remainder keeps the total's sign: 90 collected plus 60 gives one step in and leaves 30;
  // -150 gives one step out and leaves -30.
  m_collected = static_cast<int>(total % kWheelNotch);
  return static_cast<int>(total / kWheelNotch);
}

QPoint wheelScroll(QPoint pixelDelta, QPoint angleDelta, int scrollLines, bool shift) {
  // Screen pixels one wheel line scrolls.
  constexpr int kWheelLine = 20;
  QPoint step = pixelDelta;
  if (step.isNull()) step = angleDelta * scrollLines * kWheelLine / kWheelNotch;
  if (shift && step.x() == 0) step = QPoint(step.y(), 0);
  return step;
}

int scaledLength(int pictureLength, double scale) {
  if (pictureLength <= 0) return 0;
  return std::max(1, toInt(std::ceil(pictureLength * scale - kEpsilon)));
}

int pictureCoordinate(double screen, double scale) {
  return toInt(std::floor(screen / scale + kEpsilon));
}

PixelSpan pictureSpan(double screen, double scale) {
  PixelSpan span;
  span.first = pictureCoordinate(screen, scale);
  // The last pixel that starts inside this screen unit.
  const double next = std::ceil((std::floor(screen) + 1) / scale - kEpsilon);
  // At scale 0.25, position 2 covers pixels 8 to 11; at scale 2, position 3 covers pixel 1 alone.
  // The max keeps the span from ending before it starts when the epsilon lifts first.
  span.last = std::max(span.first, toInt(next) - 1);
  return span;
}

int scrollToKeep(double pictureCoord, double scale, double at, int maximum) {
  const double position = std::round(pictureCoord * scale - at);
  return std::clamp(toInt(position), 0, std::max(0, maximum));
}

int scrollToShow(double first, double last, int position, int length, int maximum) {
  double to = position;
  if (last > to + length) to = last - length;
  // Tested second so that the start wins: from position 0 with length 100, the span 150 to 300
  // first asks for 200, then settles on 150.
  if (first < to) to = first;
  return std::clamp(toInt(std::floor(to)), 0, std::max(0, maximum));
}

QPoint snapToEdges(std::span<const TMRect> rects, PixelSpan x, PixelSpan y) {
  auto inSpan = [](int v, PixelSpan s) { return s.first <= v && v <= s.last; };
  // The covered pixels pass strictly between the corners a and b; the
  // result is the covered pixel nearest the first that does.
  auto between = [](PixelSpan s, int a, int b, int* v) {
    const int lo = std::min(a, b), hi = std::max(a, b);
    if (int64_t{hi} - lo < 2 || s.last <= lo || s.first >= hi) return false;
    *v = std::clamp(s.first, lo + 1, hi - 1);
    return true;
  };
  // The first rectangle in the list with a matching edge wins, and its horizontal edges are tried
  // before its vertical ones.
  for (const TMRect& r : rects) {
    int v = 0;
    for (const int edge : {r.y1, r.y2}) {
      if (inSpan(edge, y) && between(x, r.x1, r.x2, &v)) return {v, edge};
    }
    for (const int edge : {r.x1, r.x2}) {
      if (inSpan(edge, x) && between(y, r.y1, r.y2, &v)) return {edge, v};
    }
  }
  return {x.first, y.first};
}

}  // namespace kt::workspace
