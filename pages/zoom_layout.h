#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <span>
#include <utility>

#include "pages/zoom_pyramid.h"

namespace kt::pages {

// The files a deep-zoom pyramid is written as, in the layout its tiles name
// (ZoomTiles::layout): the Deep Zoom layout of zoom_pyramid.h, or a static
// IIIF Image API 3.0 level 0 tree, which IIIF viewers read from a plain
// file server: the folder NAME, its description NAME/info.json and a file a
// tile, NAME/REGION/SIZE/0/default.EXT. The tree's scale factors are the
// pyramid's levels: scale factor 2^k is the level halved k times, and its
// tiles are that level's (the IIIF layout has no overlap).

// The words of the layouts, as tilvara-split's --zoom-layout takes them and
// the settings store keeps them: "dzi" first, then "iiif".
std::span<const std::pair<const char*, ZoomLayout>> zoomLayouts();
QString zoomLayoutWord(ZoomLayout layout);
std::optional<ZoomLayout> findZoomLayout(QStringView word);

// A tile's file in the output folder, as the pyramid's layout names it.
QString zoomTileFile(const ZoomPyramid& pyramid, const QString& pictureName, int level, int column,
                     int row, const QString& extension);

// The description's file in the output folder: "NAME.dzi", or
// "NAME/info.json".
QString zoomDescriptionFile(const ZoomPyramid& pyramid, const QString& pictureName);

// The description: dziText, or iiifInfo with the tree's address relative
// to the page beside it.
QByteArray zoomDescription(const ZoomPyramid& pyramid, const QString& pictureName,
                           const QString& extension);

// The tree's address relative to the page beside it: the picture's name,
// percent-encoded, so that it needs no escaping in JSON, script or HTML.
QByteArray iiifTreeAddress(const QString& pictureName);

// A tile's file in the IIIF tree, in the canonical form of the Image API
// 3.0 (a level 0 server serves only those): the tile's area in the
// picture, "x,y,w,h" (its pixels times the scale factor, cut at the
// picture's sides), or "full" where that is the whole picture; its size in
// the level, "w,h", or "max" where that is the picture's own; rotation 0
// and the default quality: "NAME/0,0,512,512/256,256/0/default.jpg".
QString iiifTileFile(const ZoomPyramid& pyramid, const QString& pictureName, int level, int column,
                     int row, const QString& extension);

// The tree's info.json: the level 0 profile, the picture's size, the tiles
// with every scale factor from 1 to 2^maxLevel (the one-pixel level), the
// sizes of the levels below the picture stored whole (a single tile, region
// "full"), and for PNG and WebP tiles their format (level 0 asks only for
// JPEG). `id` is the tree's address: the IIIF Image API wants it absolute,
// which no one knows before the tree is served; the address relative to the
// page serves the page and any viewer in its folder, and whoever serves the
// tree elsewhere writes the absolute one in.
QByteArray iiifInfo(const ZoomPyramid& pyramid, const QByteArray& id, const QString& extension);

}  // namespace kt::pages
