// The zoom page: OpenSeadragon over the picture's pyramid (its Deep Zoom
// layout or its IIIF tree), filling the window, with its own buttons (zoom,
// home, full screen), the mouse and the keyboard. The pyramid's description
// is written into the page as well as into NAME.dzi or NAME/info.json, as a
// page opened from a folder may not fetch files by script; the tiles
// themselves are pictures, which it loads. Where script does not run, the
// page shows one level of the pyramid whole.
#include <QByteArray>

#include "pages/styled_page.h"
#include "pages/zoom_layout.h"
#include "pages/zoom_pyramid.h"
#include "pages/zoom_viewer.h"

namespace kt::pages {

namespace {
QByteArray num(qint64 n) { return QByteArray::number(n); }

// The viewer's tile source: the Deep Zoom description, or the IIIF tree's
// info.json as the file has it, whose relative id the page's own address
// resolves.
PageLines tileSourceLines(const ZoomPyramid& pyramid, const PageModel& model,
                          const QString& extension) {
  if (pyramid.tiles().layout == ZoomLayout::Iiif) {
    const QByteArray info =
        iiifInfo(pyramid, iiifTreeAddress(model.pictureName), extension).trimmed();
    PageLines lines;
    for (const QByteArray& line : info.split('\n')) lines.append("    " + line);
    lines.first() = "    tileSources: " + lines.first().trimmed();
    return lines;
  }
  const QByteArray tiles = htmlFileAddress(zoomTileFolder(model.pictureName)) + '/';
  return {
      "    tileSources: {",
      "      Image: {",
      "        xmlns: \"http://schemas.microsoft.com/deepzoom/2008\",",
      "        Url: \"" + tiles + "\",",
      "        Format: \"" + zoomFormatWord(extension).toUtf8() + "\",",
      "        Overlap: \"" + num(pyramid.tiles().overlap) + "\",",
      "        TileSize: \"" + num(pyramid.tiles().size) + "\",",
      "        Size: {Width: \"" + num(model.width) + "\", Height: \"" + num(model.height) + "\"}",
      "      }",
      "    }",
  };
}
}  // namespace

StyledPage zoomPage(const PageModel& model, const PageOptions& options) {
  const ZoomPyramid pyramid({model.width, model.height}, options.zoomTiles);
  const QSize preview = pyramid.levelSize(pyramid.previewLevel());
  const int dot = static_cast<int>(options.pictureFile.lastIndexOf(u'.'));
  const QString extension = dot < 0 ? QString() : options.pictureFile.mid(dot);
  // Percent-encoded, so the addresses hold no character a script string
  // or an attribute would have to escape.
  const QByteArray viewer = htmlFileAddress(QLatin1String(kViewerFolder)) + '/';
  StyledPage page;
  page.lines = htmlHeadLines(model.pictureName);
  page.lines += {
      // No icon: a browser would otherwise ask the server for one that is
      // not there.
      "<link rel=\"icon\" href=\"data:,\">",
      "<style>",
      "html,body{margin:0;height:100%;background:#000}",
      "#kt-viewer{position:absolute;left:0;top:0;width:100%;height:100%}",
      "#kt-viewer noscript img{display:block;max-width:100%;height:auto;margin:0 auto}",
      "</style>",
      "</head>",
      "<body>",
      "<div id=\"kt-viewer\"><noscript><img src=\"" + htmlFileAddress(options.pictureFile) +
          "\" width=\"" + num(preview.width()) + "\" height=\"" + num(preview.height()) +
          "\" alt=\"" + htmlText(model.pictureName) + "\"></noscript></div>",
      "<script src=\"" + viewer + kViewerScript + "\"></script>",
      "<script>",
      "(() => {",
      "  const viewer = OpenSeadragon({",
      "    id: \"kt-viewer\",",
      "    prefixUrl: \"" + viewer + "images/\",",
      // The canvas draws tiles read from a folder too, which WebGL may not.
      "    drawer: \"canvas\",",
  };
  page.lines += tileSourceLines(pyramid, model, extension);
  page.lines += {
      "  });",
      // The keys move and zoom the picture from the start.
      "  viewer.addHandler(\"open\", () => viewer.canvas.focus());",
      "  window.ktViewer = viewer;",
      "})();",
      "</script>",
      "</body>",
      "</html>",
  };
  return page;
}

}  // namespace kt::pages
