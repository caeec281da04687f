#include "workspace/viewport.h"

#include <algorithm>

namespace kt::workspace {
namespace {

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

}  // namespace kt::workspace
