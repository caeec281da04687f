#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstddef>

namespace kt::pages {

// How a pyramid's tiles are named and described (pages/zoom_layout.h):
// the Deep Zoom layout (NAME.dzi, NAME_files/LEVEL/COLUMN_ROW.EXT) or a
// static IIIF Image API 3.0 level 0 tree (NAME/info.json,
// NAME/REGION/SIZE/0/default.EXT).
enum class ZoomLayout { Dzi, Iiif };

// How the levels of a deep-zoom pyramid are cut: square tiles of `size`
// pixels, each reaching `overlap` pixels into its neighbours on every side
// that has one; and how they are laid out as files.
struct ZoomTiles {
  int size = 256;
  int overlap = 0;
  ZoomLayout layout = ZoomLayout::Dzi;
};

// The tile sizes and overlaps a pyramid takes. A tile larger than this
// helps no viewer; an overlap beyond a few pixels only repeats pixels.
constexpr int kMostTileSize = 8192;
constexpr int kMostTileOverlap = 8;

// Throws kt::Error unless the size is 1 to kMostTileSize, the overlap 0 to
// kMostTileOverlap and smaller than the size, and 0 in the IIIF layout,
// whose tiles do not overlap.
void checkZoomTiles(const ZoomTiles& tiles);

// The Deep Zoom pyramid of a picture, laid out as `vips dzsave` lays it out
// for the same tiles: levels 0 (one pixel) to maxLevel() (the picture
// itself; ceil(log2(max(width, height)))), each half the level above,
// rounded up. Tile (c, r) of a level covers the columns from c * size -
// overlap to (c + 1) * size + overlap and the rows alike, cut at the
// level's edges.
class ZoomPyramid {
 public:
  ZoomPyramid(QSize picture, ZoomTiles tiles);

  const ZoomTiles& tiles() const { return m_tiles; }
  int maxLevel() const { return m_maxLevel; }
  // Levels below the picture, halved this many times.
  int halvings(int level) const { return m_maxLevel - level; }
  QSize levelSize(int level) const;
  int columns(int level) const;
  int rows(int level) const;
  // The tile's area in its level.
  QRect tile(int level, int column, int row) const;
  // The tiles of every level.
  std::size_t tileCount() const;
  // The largest level at most kPreviewSide pixels wide and high: the one
  // picture the page shows where script does not run.
  int previewLevel() const;

  static constexpr int kPreviewSide = 1024;

 private:
  QSize m_picture;
  ZoomTiles m_tiles;
  int m_maxLevel = 0;
};

// The folder of a pyramid's tiles, "NAME_files".
QString zoomTileFolder(const QString& pictureName);

// A tile's file in the output folder: "NAME_files/LEVEL/COLUMN_ROW.EXT"
// (the extension with its dot).
QString zoomTileFile(const QString& pictureName, int level, int column, int row,
                     const QString& extension);

// The word of a tile format as Deep Zoom names it: the extension without
// its dot ("jpg").
QString zoomFormatWord(const QString& extension);

// The description of the pyramid, NAME.dzi, as dzsave writes it.
QByteArray dziText(const ZoomPyramid& pyramid, const QString& extension);

}  // namespace kt::pages
