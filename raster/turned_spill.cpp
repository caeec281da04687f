#include "raster/turned_spill.h"

#include <QDir>
#include <algorithm>
#include <stdexcept>

#include "platform/error.h"
#include "raster/free_space.h"

namespace kt::raster {

namespace {

constexpr std::size_t kTilePixels = std::size_t{TurnedSpill::kTile} * TurnedSpill::kTile;
constexpr qint64 kTileBytes = static_cast<qint64>(kTilePixels) * 4;

// Whether the orientation turns the picture a quarter (its stored columns
// become its rows), and whether the upright rows take the stored lines of
// tiles from the last one back.
bool turnsQuarter(int orientation) { return orientation >= 5 && orientation <= 8; }
bool fromTheEnd(int orientation) {
  return orientation == 3 || orientation == 4 || orientation == 7 || orientation == 8;
}

}  // namespace

TurnedSpill::TurnedSpill(int width, int height, int orientation, const QString& picture)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_orientation(orientation >= 2 && orientation <= 8 ? orientation : 1),
      m_picture(picture),
      m_tilesAcross((m_width + kTile - 1) / kTile),
      m_tilesDown((m_height + kTile - 1) / kTile),
      m_file(QDir(QDir::tempPath()).filePath(QStringLiteral("tilvara-turn-XXXXXX"))) {
  checkFreeSpace(QDir::tempPath(), int64_t{m_width} * m_height * 4,
                 QStringLiteral("Turning the picture \"%1\" upright")
                     .arg(QDir::toNativeSeparators(m_picture)));
  if (!m_file.open()) fail("made");
  // Two lines of tiles' rows: a reader may fill a few rows of the next
  // line before the last of this one.
  m_band.resize(static_cast<std::size_t>(m_width) * kTile * 2);
  m_tiles.resize(static_cast<std::size_t>(m_tilesAcross) * kTilePixels);
}

void TurnedSpill::fail(const char* what) const {
  throw Error(QStringLiteral("Cannot turn the picture \"%1\" upright: its temporary file \"%2\" "
                             "could not be %3 (%4).")
                  .arg(QDir::toNativeSeparators(m_picture),
                       QDir::toNativeSeparators(m_file.fileName()), QLatin1String(what),
                       m_file.errorString())
                  .toStdString());
}

uint32_t* TurnedSpill::rowToFill(int y) {
  if (y < m_bandTop || y >= std::min(m_bandTop + 2 * kTile, m_height)) {
    throw std::out_of_range("a stored row outside the line of tiles being filled");
  }
  return m_band.data() + static_cast<std::size_t>(y - m_bandTop) * m_width;
}

void TurnedSpill::rowsFilled(int rows) {
  m_filled = std::clamp(rows, m_filled, m_height);
  while (m_filled >= std::min(m_bandTop + kTile, m_height) && m_bandTop < m_height) {
    writeBand();
    // The rows of the next line filled so far move to the front.
    const auto line = static_cast<std::size_t>(m_width) * kTile;
    std::copy(m_band.begin() + static_cast<std::ptrdiff_t>(line), m_band.end(), m_band.begin());
    m_bandTop += kTile;
  }
}

// The band's rows go to the file tile by tile: its line of tiles is one
// stretch of the file, each tile kTile rows of kTile pixels.
void TurnedSpill::writeBand() {
  const int rows = std::min(kTile, m_height - m_bandTop);
  for (int tx = 0; tx < m_tilesAcross; ++tx) {
    const int left = tx * kTile;
    const auto across = static_cast<std::size_t>(std::min(kTile, m_width - left));
    uint32_t* tile = m_tiles.data() + static_cast<std::size_t>(tx) * kTilePixels;
    for (int r = 0; r < rows; ++r) {
      const uint32_t* from = m_band.data() + static_cast<std::size_t>(r) * m_width + left;
      std::copy_n(from, across, tile + static_cast<std::size_t>(r) * kTile);
    }
  }
  const qint64 line = m_bandTop / kTile;
  const qint64 bytes = m_tilesAcross * kTileBytes;
  if (!m_file.seek(line * bytes) ||
      m_file.write(reinterpret_cast<const char*>(m_tiles.data()), bytes) != bytes) {
    fail("written");
  }
}

// A stored line of tiles: a column of them for a quarter turn, else a row,
// tile after tile.
void TurnedSpill::readLine(int line, std::vector<uint32_t>& tiles) {
  const bool column = turnsQuarter(m_orientation);
  const int count = column ? m_tilesDown : m_tilesAcross;
  tiles.resize(static_cast<std::size_t>(count) * kTilePixels);
  auto* into = reinterpret_cast<char*>(tiles.data());
  if (!column) {
    const qint64 bytes = count * kTileBytes;
    if (!m_file.seek(line * bytes) || m_file.read(into, bytes) != bytes) fail("read");
    return;
  }
  for (int ty = 0; ty < count; ++ty) {
    const qint64 at = (static_cast<qint64>(ty) * m_tilesAcross + line) * kTileBytes;
    if (!m_file.seek(at) || m_file.read(into + ty * kTileBytes, kTileBytes) != kTileBytes) {
      fail("read");
    }
  }
}

// Upright row y is the stored column (quarter turns) or row s, where s is
// y, or counted from the end; along it, the upright pixels run forwards or
// backwards through the stored rows (columns):
//   2 (w-1-x, y)   3 (w-1-x, h-1-y)   4 (x, h-1-y)
//   5 (y, x)       6 (y, h-1-x)       7 (w-1-y, h-1-x)   8 (w-1-y, x)
bool TurnedSpill::replay(RowSink& to) {
  if (m_filled < m_height) {
    throw std::logic_error("a turned picture replayed before all its rows were read");
  }
  const bool quarter = turnsQuarter(m_orientation);
  const bool backwards = fromTheEnd(m_orientation);
  const int along = quarter ? m_width : m_height;   // the upright picture's height
  const int across = quarter ? m_height : m_width;  // its width
  const bool pixelsBackwards = quarter ? (m_orientation == 6 || m_orientation == 7)
                                       : (m_orientation == 2 || m_orientation == 3);
  const int lines = quarter ? m_tilesAcross : m_tilesDown;
  std::vector<uint32_t> tiles;
  int y = 0;
  for (int i = 0; i < lines; ++i) {
    const int line = backwards ? lines - 1 - i : i;
    readLine(line, tiles);
    const int first = line * kTile;
    const int extent = std::min(kTile, along - first);
    for (int j = 0; j < extent; ++j, ++y) {
      const int local = (backwards ? along - 1 - y : y) - first;
      uint32_t* out = to.rowToFill(y);
      if (out == nullptr) return false;
      for (int t = 0; t * kTile < across; ++t) {
        const uint32_t* tile = tiles.data() + static_cast<std::size_t>(t) * kTilePixels;
        const int count = std::min(kTile, across - t * kTile);
        for (int k = 0; k < count; ++k) {
          // The k-th pixel of tile t along the line, at `local` across it.
          const uint32_t pixel = quarter ? tile[static_cast<std::size_t>(k) * kTile + local]
                                         : tile[static_cast<std::size_t>(local) * kTile + k];
          const int stored = t * kTile + k;
          out[pixelsBackwards ? across - 1 - stored : stored] = pixel;
        }
      }
      to.rowsFilled(y + 1);
    }
  }
  return true;
}

}  // namespace kt::raster
