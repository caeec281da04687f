#include "workspace/ui/snap_guide.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QSize>
#include <algorithm>
#include <cmath>

#include "workspace/workspace.h"

namespace kt::workspace {

namespace {

// The guides' colour: magenta, which the black and white marks never show.
constexpr QRgb kGuideColour = 0xffff00ff;

// The screen position of a picture coordinate, kept inside the view, so
// that a guide on the picture's right or bottom edge shows on its last
// screen pixel.
double toScreen(int coordinate, double scale, int viewLength) {
  return std::clamp(std::floor(coordinate * scale) + 0.5, 0.5, std::max(viewLength - 0.5, 0.5));
}

}  // namespace

void paintSnapGuides(QPainter& painter, const Workspace& workspace, double scale,
                     const QSize& view) {
  const Workspace::SnapGuides& guides = workspace.snapGuides();
  if (!guides.x && !guides.y) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen{QColor::fromRgb(kGuideColour), 1};
  pen.setCosmetic(true);
  painter.setPen(pen);
  if (guides.x) {
    const double x = toScreen(*guides.x, scale, view.width());
    painter.drawLine(QPointF(x, 0), QPointF(x, view.height()));
  }
  if (guides.y) {
    const double y = toScreen(*guides.y, scale, view.height());
    painter.drawLine(QPointF(0, y), QPointF(view.width(), y));
  }
  painter.restore();
}

}  // namespace kt::workspace
