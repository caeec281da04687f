#pragma once

#include <QString>
#include <QTemporaryFile>
#include <cstdint>
#include <vector>

#include "raster/row_sink.h"

namespace kt::raster {

// A picture that its EXIF orientation turns or flips, spilled to a
// temporary file while it is read, so that it can be handed on upright,
// from the top, without being held in memory: its rows as stored go to the
// file in square tiles, and once the reading has ended, the tiles are read
// back a line of them at a time and the upright rows made from them. The
// file (about the picture's size in memory) is removed with the object.
class TurnedSpill final : public RowSink {
 public:
  // Tiles are this many pixels a side.
  static constexpr int kTile = 64;

  // A picture of the stored size, turned by `orientation` (2 to 8; any
  // other value hands the rows on as they are). `picture` names it in the
  // messages. Throws kt::Error when the temporary file cannot be made.
  TurnedSpill(int width, int height, int orientation, const QString& picture);

  // The rows as stored, from the top.
  uint32_t* rowToFill(int y) override;
  void rowsFilled(int rows) override;

  // Hands the upright picture's rows to `to`, from the top; false when `to`
  // stops it. Throws kt::Error when the temporary file cannot be read.
  bool replay(RowSink& to);

 private:
  void writeBand();
  void readLine(int line, std::vector<uint32_t>& tiles);
  [[noreturn]] void fail(const char* what) const;

  const int m_width;
  const int m_height;
  const int m_orientation;
  const QString m_picture;
  const int m_tilesAcross;
  const int m_tilesDown;
  QTemporaryFile m_file;
  std::vector<uint32_t> m_band;   // the stored rows of one line of tiles
  std::vector<uint32_t> m_tiles;  // the same, tile by tile, as written
  int m_bandTop = 0;
  int m_filled = 0;
};

}  // namespace kt::raster
