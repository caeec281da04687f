/*
 * Fills an area with a repeating brush whose tile is built at the first call and kept for later
 * ones.
 */
#include "workspace/ui/checkerboard.h"

#include <QBrush>
#include <QPainter>
#include <QPixmap>
#include <QRect>

namespace kt::workspace {

namespace {
constexpr int kSquare = 8;
}

void paintCheckerboard(QPainter& painter, const QRect& area) {
  static const QBrush board = [] {
    QPixmap tile(2 * kSquare, 2 * kSquare);
    tile.fill(QColor(0xFF, 0xFF, 0xFF));
    QPainter p(&tile);
    const QColor grey(0xCC, 0xCC, 0xCC);
    // Grey at the top right and bottom left lets the 16 by 16 tile repeat without a seam.
    p.fillRect(kSquare, 0, kSquare, kSquare, grey);
    p.fillRect(0, kSquare, kSquare, kSquare, grey);
    return QBrush(tile);
  }();
  painter.fillRect(area, board);
}

}  // namespace kt::workspace
