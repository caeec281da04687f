#pragma once

#include <QString>
#include <QStringList>

namespace kt::pages {

// The zoom page's viewer, OpenSeadragon (the npm package openseadragon, a
// pinned version that the build fetches): its script, button pictures and
// licence lie in a folder of this name beside the program, and a split
// copies them into a folder of the same name beside its page, so that the
// page works from any folder and without a network.
inline constexpr char kViewerFolder[] = "openseadragon";
inline constexpr char kViewerScript[] = "openseadragon.min.js";
inline constexpr char kViewerLicence[] = "LICENSE.txt";

// The version of OpenSeadragon the build fetches ("6.1.1").
QString viewerVersion();

// The viewer's folder beside the running program; empty when no
// application object tells where that is.
QString defaultViewerFolder();

// Every file of the viewer in the folder, as paths relative to it, sorted.
// Throws kt::Error naming the missing file when the folder lacks the
// script or the licence (a build that could not reach npm).
QStringList viewerFiles(const QString& folder);

}  // namespace kt::pages
