/*
 * Draws one tile picture at whatever size is asked for and serves it as icon and as information
 * picture.
 */
#include "app/ui/artwork.h"

#include <QPainter>

namespace kt::app {

namespace {

// A picture cut into a grid of tiles, one tile lifted out.
QImage drawTiles(int size) {
  QImage img(size, size, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double cell = size / 3.0;
  const QColor colours[] = {QColor(0x2E, 0x6F, 0xC0), QColor(0x3D, 0x9A, 0x5B),
                            QColor(0xE8, 0xA0, 0x2E)};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // One pixel is left free on each side, so neighbouring tiles stand two pixels apart.
      QRectF tile(c * cell + 1, r * cell + 1, cell - 2, cell - 2);
      // The top right tile moves up and left by 4% of the size, 2 pixels at size 50.
      if (r == 0 && c == 2) tile.translate(-size * 0.04, -size * 0.04);
      p.fillRect(tile, colours[(r + c) % 3]);
    }
  }
  // Never thinner than one pixel: size 50 gives 2, size 16 gives 1.
  p.setPen(QPen(Qt::white, std::max(1.0, size / 25.0), Qt::DashLine));
  p.drawLine(QPointF(0, cell), QPointF(size, cell));
  p.drawLine(QPointF(cell * 2, 0), QPointF(cell * 2, size));
  return img;
}

}  // namespace

QIcon programIcon() {
  QIcon icon;
  // Each size is drawn afresh, not scaled, which keeps the gaps and lines whole in small icons.
  for (int s : {16, 32, 48}) icon.addPixmap(QPixmap::fromImage(drawTiles(s)));
  return icon;
}

QImage informationPicture() { return drawTiles(50); }

}  // namespace kt::app
