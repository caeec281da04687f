/*
 * Draws the program's picture from one geometry routine, which scales the tiles and cut lines to a
 * requested size. The raster path paints those shapes into a QImage, which then feeds the PNG
 * bytes, the icon and the information picture. The SVG path writes the same shapes as text, so a
 * change to the geometry reaches every output. No state is kept between calls.
 */
#include "widgets/artwork.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <array>
#include <vector>

namespace kt::widgets {

namespace {

struct Tile {
  QRectF rect;
  QColor colour;
};

// The shapes of the picture at a size: nine tiles, three colours, the top
// right tile lifted, and two dashed white cut lines over them.
struct Shapes {
  std::vector<Tile> tiles;
  std::array<QLineF, 2> cuts;
  double penWidth;
};

Shapes shapesAt(int size) {
  Shapes shapes;
  const double cell = size / 3.0;
  const QColor colours[] = {QColor(0x2E, 0x6F, 0xC0), QColor(0x3D, 0x9A, 0x5B),
                            QColor(0xE8, 0xA0, 0x2E)};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // The inset of 1 on each side leaves a gap of 2 between tiles at any size: at 48 a cell is
      // 16 and its tile 14 wide.
      QRectF tile(c * cell + 1, r * cell + 1, cell - 2, cell - 2);
      if (r == 0 && c == 2) tile.translate(-size * 0.04, -size * 0.04);
      // Equal colours run along diagonals, so tiles that share a side always differ.
      shapes.tiles.push_back({tile, colours[(r + c) % 3]});
    }
  }
  shapes.cuts = {QLineF(0, cell, size, cell), QLineF(cell * 2, 0, cell * 2, size)};
  // Small sizes keep a line at least 1 wide: 16 gives 0.64, raised to 1, while 50 gives 2.
  shapes.penWidth = std::max(1.0, size / 25.0);
  return shapes;
}

QByteArray number(double value) { return QByteArray::number(value, 'g', 6); }

}  // namespace

QImage programPicture(int size) {
  QImage img(size, size, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels, so the gaps between tiles need this fill.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const Shapes shapes = shapesAt(size);
  for (const Tile& tile : shapes.tiles) p.fillRect(tile.rect, tile.colour);
  p.setPen(QPen(Qt::white, shapes.penWidth, Qt::DashLine));
  for (const QLineF& cut : shapes.cuts) p.drawLine(cut);
  return img;
}

QByteArray programPicturePng(int size) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  programPicture(size).save(&buffer, "PNG");
  return bytes;
}

QByteArray programPictureSvg() {
  // Drawn at 256 pixels; a dashed pen of Qt draws 4 widths and leaves 2, its
  // square caps adding half a width at each end, as SVG's square caps do.
  constexpr int kSize = 256;
  const Shapes shapes = shapesAt(kSize);
  QByteArray svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
      "viewBox=\"0 0 256 256\">\n";
  for (const Tile& tile : shapes.tiles) {
    svg += "  <rect x=\"" + number(tile.rect.x()) + "\" y=\"" + number(tile.rect.y()) +
           "\" width=\"" + number(tile.rect.width()) + "\" height=\"" + number(tile.rect.height()) +
           "\" fill=\"" + tile.colour.name().toLatin1() + "\"/>\n";
  }
  const double w = shapes.penWidth;
  for (const QLineF& cut : shapes.cuts) {
    // SVG measures dashes in user units, Qt in pen widths, hence the products with w: 10.24 gives
    // 40.96 and 20.48.
    svg += "  <line x1=\"" + number(cut.x1()) + "\" y1=\"" + number(cut.y1()) + "\" x2=\"" +
           number(cut.x2()) + "\" y2=\"" + number(cut.y2()) +
           "\" stroke=\"#ffffff\" stroke-width=\"" + number(w) + "\" stroke-dasharray=\"" +
           number(4 * w) + " " + number(2 * w) + "\" stroke-linecap=\"square\"/>\n";
  }
  return svg + "</svg>\n";
}

QIcon programIcon() {
  QIcon icon;
  // Each size is drawn afresh rather than scaled. QPixmap needs a QGuiApplication, which the
  // QImage functions here do without.
  for (int s : {16, 32, 48}) icon.addPixmap(QPixmap::fromImage(programPicture(s)));
  return icon;
}

QImage informationPicture() { return programPicture(50); }

}  // namespace kt::widgets
