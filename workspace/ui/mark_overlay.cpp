/*
 * Paints layout marks over the picture view in screen coordinates, leaving the picture's own
 * pixels alone. Picture coordinates go through toScreen, which scales them and bounds them to just
 * past the view. paintMarkOverlay collects line segments for the current page and hands them to
 * drawDashedMarks, which the equal pieces preview also uses; paintSelection draws its frame
 * independently. Workspace is only read, and the painter's state is restored after drawing.
 */
#include "workspace/ui/mark_overlay.h"

#include <QLineF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/error.h"
#include "workspace/line_entry.h"
#include "workspace/workspace.h"

namespace kt::workspace {
namespace {

// The screen position of a picture coordinate, kept a little beyond the
// view so that coordinates from a cutting file stay in the painter's range
// while a mark off the view stays off it.
double toScreen(int coordinate, double scale, int viewLength) {
  // The half puts a one-pixel line on the middle of a pixel: coordinate 3 at scale 1.5 gives 4.5,
  // floored to 4, then 4.5.
  const double v = std::floor(coordinate * scale) + 0.5;
  return std::clamp(v, -2.0, viewLength + 2.0);
}

}  // namespace

void paintSelection(QPainter& painter, const Workspace& workspace, double scale,
                    const QSize& view) {
  const int n = workspace.selectedRect();
  // The upper bound matters because rect() also returns records beyond RectCount(), which are not
  // part of the layout.
  if (workspace.page() != LayoutPage::CustomPieces || n < 1 || n > workspace.rects().RectCount()) {
    return;
  }
  const TMRect& r = workspace.rects().rect(n);
  // Records read from a cutting file are taken as they are, so the corners may come in either
  // order; min and max keep the frame growing outwards below.
  const QRectF inside(QPointF(toScreen(std::min(r.x1, r.x2), scale, view.width()),
                              toScreen(std::min(r.y1, r.y2), scale, view.height())),
                      QPointF(toScreen(std::max(r.x1, r.x2), scale, view.width()),
                              toScreen(std::max(r.y1, r.y2), scale, view.height())));
  const QColor accent(0, 120, 215);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Five units out, the 4-wide white pen covers 3 to 7 units from the edge, so the rectangle's own
  // outline stays visible.
  const QRectF frame = inside.adjusted(-5, -5, 5, 5);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, 4));
  painter.drawRect(frame);
  painter.setPen(QPen(accent, 2));
  painter.drawRect(frame);
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(accent);
  for (const QPointF corner :
       {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()}) {
    painter.drawRect(QRectF(corner - QPointF(4, 4), QSizeF(8, 8)));
  }
  painter.restore();
}

void drawDashedMarks(QPainter& painter, const std::vector<QLineF>& lines) {
  if (lines.empty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen base(Qt::black, 1);
  // Cosmetic pens stay one pixel wide under any painter transform. The solid black line goes
  // first, so it shows through the gaps between the white dashes.
  base.setCosmetic(true);
  painter.setPen(base);
  painter.drawLines(lines.data(), static_cast<int>(lines.size()));
  QPen dashes(Qt::white, 1);
  dashes.setCosmetic(true);
  dashes.setDashPattern({6, 6});
  painter.setPen(dashes);
  painter.drawLines(lines.data(), static_cast<int>(lines.size()));
  painter.restore();
}

void paintMarkOverlay(QPainter& painter, const Workspace& workspace, double scale,
                      const QSize& view) {
  // A preview is laid out in the picture's own pixels, as every picture is.
  const QSize picture = workspace.pictureSize();
  auto sx = [&](int x) { return toScreen(x, scale, view.width()); };
  auto sy = [&](int y) { return toScreen(y, scale, view.height()); };
  std::vector<QLineF> lines;
  switch (workspace.page()) {
    case LayoutPage::CustomLines: {
      const LineLayout& layout = workspace.lines();
      if (layout.linesShown()) {
        for (const QString& entry : layout.store()) {
          LineEntry line;
          try {
            line = parseLineEntry(entry);
          } catch (const kt::Error&) {
            continue;  // the layout refuses it when it draws
          }
          if (line.horizontal) {
            lines.emplace_back(sx(0), sy(line.position), sx(picture.width()), sy(line.position));
          } else {
            lines.emplace_back(sx(line.position), sy(0), sx(line.position), sy(picture.height()));
          }
        }
      }
      // The band is drawn even while the stored lines are hidden.
      if (layout.dragging()) {
        const QLine band = layout.band();
        lines.emplace_back(sx(band.x1()), sy(band.y1()), sx(band.x2()), sy(band.y2()));
      }
      break;
    }
    case LayoutPage::CustomPieces:
      for (const TMRect& r : workspace.rects().RectList()) {
        if (!r.drawn) continue;
        const double x1 = sx(r.x1), y1 = sy(r.y1), x2 = sx(r.x2), y2 = sy(r.y2);
        lines.emplace_back(x1, y1, x2, y1);
        lines.emplace_back(x2, y1, x2, y2);
        lines.emplace_back(x2, y2, x1, y2);
        lines.emplace_back(x1, y2, x1, y1);
      }
      break;
    // paintEqualPreview draws this page's cuts; the list stays empty here, so nothing is painted.
    case LayoutPage::EqualPieces:
      break;
  }
  drawDashedMarks(painter, lines);
}

}  // namespace kt::workspace
