/*
 * Works out the geometry of a deep-zoom pyramid, and the tile paths and XML that describe it,
 * without touching pixels or files. The constructor fixes the top level once; level sizes, tile
 * counts and tile areas are then derived from it on demand. It does not check its tiles, and the
 * tile size is later a divisor, so checkZoomTiles has to pass first.
 */
#include "pages/zoom_pyramid.h"

#include <algorithm>
#include <string>

#include "platform/error.h"

namespace kt::pages {

namespace {

// A side halved `times` times, each time rounded up: ceil(side / 2^times).
int halved(int side, int times) {
  // In 64 bits, so that adding step - 1 before the division cannot overflow. A side of 5 halved
  // once gives (5 + 1) / 2 = 3.
  const std::int64_t step = std::int64_t{1} << times;
  return static_cast<int>((side + step - 1) / step);
}

int tilesAcross(int side, int size) { return (side + size - 1) / size; }

QByteArray num(int n) { return QByteArray::number(n); }

}  // namespace

void checkZoomTiles(const ZoomTiles& tiles) {
  if (tiles.size < 1 || tiles.size > kMostTileSize) {
    throw kt::Error("The zoom page's tile size " + std::to_string(tiles.size) +
                    " is not from 1 to " + std::to_string(kMostTileSize) + " pixels");
  }
  // The size is at least 1 by now, so the upper limit in the message is never negative: a size of
  // 4 allows 0 to 3.
  if (tiles.overlap < 0 || tiles.overlap > kMostTileOverlap || tiles.overlap >= tiles.size) {
    throw kt::Error("The zoom page's tile overlap " + std::to_string(tiles.overlap) +
                    " is not from 0 to " +
                    std::to_string(std::min(kMostTileOverlap, tiles.size - 1)) +
                    " pixels (at most 8, and less than the tile size)");
  }
  if (tiles.layout == ZoomLayout::Iiif && tiles.overlap != 0) {
    throw kt::Error("The zoom page's IIIF tiles do not overlap; the tile overlap " +
                    std::to_string(tiles.overlap) + " must be 0");
  }
}

ZoomPyramid::ZoomPyramid(QSize picture, ZoomTiles tiles) : m_picture(picture), m_tiles(tiles) {
  // The loop stops at the first power of two that reaches the longer side: 1000 gives level 10
  // (1024). An empty picture stays at level 0.
  const int longest = std::max({picture.width(), picture.height(), 1});
  while ((std::int64_t{1} << m_maxLevel) < longest) ++m_maxLevel;
}

QSize ZoomPyramid::levelSize(int level) const {
  return {halved(m_picture.width(), halvings(level)), halved(m_picture.height(), halvings(level))};
}

int ZoomPyramid::columns(int level) const {
  return tilesAcross(levelSize(level).width(), m_tiles.size);
}

int ZoomPyramid::rows(int level) const {
  return tilesAcross(levelSize(level).height(), m_tiles.size);
}

QRect ZoomPyramid::tile(int level, int column, int row) const {
  const QSize size = levelSize(level);
  // With size 256 and overlap 1, column 0 of a wide level spans 0 to 257 and column 1 spans 255 to
  // 513. Column and row are not checked against the level.
  const int left = std::max(column * m_tiles.size - m_tiles.overlap, 0);
  const int top = std::max(row * m_tiles.size - m_tiles.overlap, 0);
  const int right = std::min((column + 1) * m_tiles.size + m_tiles.overlap, size.width());
  const int bottom = std::min((row + 1) * m_tiles.size + m_tiles.overlap, size.height());
  return {left, top, right - left, bottom - top};
}

std::size_t ZoomPyramid::tileCount() const {
  std::size_t count = 0;
  for (int level = 0; level <= m_maxLevel; ++level) {
    count += static_cast<std::size_t>(columns(level)) * static_cast<std::size_t>(rows(level));
  }
  return count;
}

int ZoomPyramid::previewLevel() const {
  int level = m_maxLevel;
  // For 3000 x 2000 the top level is 12; level 11 is 1500 x 1000, still too wide, so level 10 at
  // 750 x 500 is returned.
  while (level > 0 &&
         (levelSize(level).width() > kPreviewSide || levelSize(level).height() > kPreviewSide)) {
    --level;
  }
  return level;
}

QString zoomTileFolder(const QString& pictureName) { return pictureName + "_files"; }

QString zoomTileFile(const QString& pictureName, int level, int column, int row,
                     const QString& extension) {
  return QStringLiteral("%1/%2/%3_%4%5")
      .arg(zoomTileFolder(pictureName))
      .arg(level)
      .arg(column)
      .arg(row)
      .arg(extension);
}

QString zoomFormatWord(const QString& extension) {
  return extension.startsWith(u'.') ? extension.mid(1) : extension;
}

QByteArray dziText(const ZoomPyramid& pyramid, const QString& extension) {
  // The top level is halved zero times, so this is the picture's own size.
  const QSize size = pyramid.levelSize(pyramid.maxLevel());
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Image xmlns=\"http://schemas.microsoft.com/deepzoom/2008\"\n"
         "  Format=\"" +
         zoomFormatWord(extension).toUtf8() +
         "\"\n"
         "  Overlap=\"" +
         num(pyramid.tiles().overlap) +
         "\"\n"
         "  TileSize=\"" +
         num(pyramid.tiles().size) +
         "\"\n"
         "  >\n"
         "  <Size \n"
         "    Height=\"" +
         num(size.height()) +
         "\"\n"
         "    Width=\"" +
         num(size.width()) +
         "\"\n"
         "  />\n"
         "</Image>\n";
}

}  // namespace kt::pages
