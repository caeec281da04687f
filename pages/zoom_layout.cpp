/*
 * Names the files of a zoom pyramid and writes its description, in the layout its tiles carry. The
 * general functions only look at that layout and hand over to the Deep Zoom or the IIIF ones. The
 * IIIF side computes a tile's path from its place in its level, while iiifInfo announces the scale
 * factors and the tile side. A viewer works out the paths from that description, so the two must
 * change together.
 */
#include "pages/zoom_layout.h"

#include <QRect>
#include <QUrl>
#include <algorithm>
#include <cstdint>

namespace kt::pages {

namespace {

// Both lookups below search this table, so a layout without an entry has no word and cannot be
// found by one.
constexpr std::pair<const char*, ZoomLayout> kLayouts[] = {{"dzi", ZoomLayout::Dzi},
                                                           {"iiif", ZoomLayout::Iiif}};

QByteArray num(std::int64_t n) { return QByteArray::number(n); }

// The part of a side a tile of a level covers in the picture: its pixels
// times the scale factor, cut at the picture's side.
std::pair<std::int64_t, std::int64_t> inPicture(int start, int length, int halvings, int side) {
  // The 64-bit scale makes the products 64-bit too. With a side of 1001 and one halving, a tile at
  // 256 of length 245 starts at 512 and would cover 490 pixels, but is cut to the 489 that remain.
  const std::int64_t scale = std::int64_t{1} << halvings;
  const std::int64_t from = start * scale;
  return {from, std::min(length * scale, side - from)};
}

}  // namespace

std::span<const std::pair<const char*, ZoomLayout>> zoomLayouts() { return kLayouts; }

QString zoomLayoutWord(ZoomLayout layout) {
  for (const auto& [word, value] : kLayouts) {
    if (value == layout) return QLatin1String(word);
  }
  return {};
}

// The match is exact and minds case: "DZI" gives nullopt.
std::optional<ZoomLayout> findZoomLayout(QStringView word) {
  for (const auto& [name, value] : kLayouts) {
    if (word == QLatin1String(name)) return value;
  }
  return std::nullopt;
}

QString zoomTileFile(const ZoomPyramid& pyramid, const QString& pictureName, int level, int column,
                     int row, const QString& extension) {
  // The second call goes to the overload without the pyramid, so this is no recursion.
  return pyramid.tiles().layout == ZoomLayout::Iiif
             ? iiifTileFile(pyramid, pictureName, level, column, row, extension)
             : zoomTileFile(pictureName, level, column, row, extension);
}

QString zoomDescriptionFile(const ZoomPyramid& pyramid, const QString& pictureName) {
  return pyramid.tiles().layout == ZoomLayout::Iiif ? pictureName + "/info.json"
                                                    : pictureName + ".dzi";
}

QByteArray zoomDescription(const ZoomPyramid& pyramid, const QString& pictureName,
                           const QString& extension) {
  return pyramid.tiles().layout == ZoomLayout::Iiif
             ? iiifInfo(pyramid, iiifTreeAddress(pictureName), extension)
             : dziText(pyramid, extension);
}

// A slash in the name is encoded too, so the address stays a single path segment. The file names
// keep the plain name instead, as they are paths on disk.
QByteArray iiifTreeAddress(const QString& pictureName) {
  return QUrl::toPercentEncoding(pictureName);
}

QString iiifTileFile(const ZoomPyramid& pyramid, const QString& pictureName, int level, int column,
                     int row, const QString& extension) {
  const QSize picture = pyramid.levelSize(pyramid.maxLevel());
  const QRect tile = pyramid.tile(level, column, row);
  const int halvings = pyramid.halvings(level);
  const auto [x, w] = inPicture(tile.left(), tile.width(), halvings, picture.width());
  const auto [y, h] = inPicture(tile.top(), tile.height(), halvings, picture.height());
  // Both sides must be covered for "full". A 1000 by 600 picture halved twice is 250 by 150, which
  // one 256 tile holds, giving "full/250,150".
  const QByteArray region = w == picture.width() && h == picture.height()
                                ? QByteArray("full")
                                : num(x) + ',' + num(y) + ',' + num(w) + ',' + num(h);
  const QByteArray size =
      tile.size() == picture ? QByteArray("max") : num(tile.width()) + ',' + num(tile.height());
  return pictureName + '/' + QLatin1String(region) + '/' + QLatin1String(size) + "/0/default" +
         extension;
}

QByteArray iiifInfo(const ZoomPyramid& pyramid, const QByteArray& id, const QString& extension) {
  const QSize picture = pyramid.levelSize(pyramid.maxLevel());
  QByteArray sizes;
  // Levels grow with their number, so the first one that needs several tiles ends the list. The
  // picture's own level is not reached, even if it is a single tile.
  for (int level = 0; level < pyramid.maxLevel(); ++level) {
    if (pyramid.columns(level) != 1 || pyramid.rows(level) != 1) break;
    const QSize size = pyramid.levelSize(level);
    sizes += QByteArray(sizes.isEmpty() ? "" : ",") + "\n    {\"width\": " + num(size.width()) +
             ", \"height\": " + num(size.height()) + "}";
  }
  // The factors run from the full picture down to the smallest level: a maxLevel of 3 gives "1, 2,
  // 4, 8".
  QByteArray scaleFactors;
  for (int k = 0; k <= pyramid.maxLevel(); ++k) {
    scaleFactors += QByteArray(k == 0 ? "" : ", ") + num(std::int64_t{1} << k);
  }
  const QByteArray format = zoomFormatWord(extension).toUtf8();
  // The id goes in as it is, so it must hold nothing JSON would escape; iiifTreeAddress sees to
  // that by percent-encoding.
  QByteArray info =
      "{\n"
      "  \"@context\": \"http://iiif.io/api/image/3/context.json\",\n"
      "  \"id\": \"" +
      id +
      "\",\n"
      "  \"type\": \"ImageService3\",\n"
      "  \"protocol\": \"http://iiif.io/api/image\",\n"
      "  \"profile\": \"level0\",\n"
      "  \"width\": " +
      num(picture.width()) +
      ",\n"
      "  \"height\": " +
      num(picture.height()) + ",\n";
  if (format != "jpg") {
    info += "  \"preferredFormats\": [\"" + format + "\"],\n  \"extraFormats\": [\"" + format +
            "\"],\n";
  }
  // With a maxLevel of 0 there is no smaller level to list, and the member is left out.
  if (!sizes.isEmpty()) info += "  \"sizes\": [" + sizes + "\n  ],\n";
  const QByteArray side = num(pyramid.tiles().size);
  info += "  \"tiles\": [\n    {\"width\": " + side + ", \"height\": " + side +
          ", \"scaleFactors\": [" + scaleFactors + "]}\n  ]\n}\n";
  return info;
}

}  // namespace kt::pages
