// The zoom page: OpenSeadragon over the picture's pyramid (its Deep Zoom
// layout or its IIIF tree), filling the window, with its own buttons (zoom,
// home, full screen), the mouse and the keyboard. The pyramid's description
// is written into the page as well as into NAME.dzi or NAME/info.json, as a
// page opened from a folder may not fetch files by script; the tiles
// themselves are pictures, which it loads. Where script does not run, the
// page shows one level of the pyramid whole.
//
// The rectangles that link or show a mouse-over image lie over the picture
// as the viewer's overlays, placed in the picture's pixels so that they move
// and scale with it: a zoomable image map.
#include <QByteArray>

#include "pages/styled_page.h"
#include "pages/zoom_layout.h"
#include "pages/zoom_pyramid.h"
#include "pages/zoom_viewer.h"

namespace kt::pages {

namespace {
QByteArray num(qint64 n) { return QByteArray::number(n); }

// The rectangles' overlays: invisible until the pointer or the keyboard's
// focus is on one, then framed in white inside a black line (seen on any
// picture), with its mouse-over image filling it. The
// first rectangle listed lies on top where they overlap (it takes the click
// on the other pages); the viewer's canvas is made a stacking context so
// that none lies over the viewer's buttons.
PageLines areaStyleLines(const std::vector<PageArea>& areas) {
  if (areas.empty()) return {};
  return {
      ".openseadragon-canvas{isolation:isolate}",
      ".kt-area{position:relative}",
      ".kt-area img{display:block;width:100%;height:100%;opacity:0}",
      ".kt-area:hover img,.kt-area:focus-visible img{opacity:1}",
      ".kt-area:hover,.kt-area:focus-visible{outline:2px solid #fff;outline-offset:-2px}",
      ".kt-area:hover,.kt-area:focus-visible{box-shadow:0 0 0 1px #000}",
  };
}

// The overlays' elements, held hidden until the viewer takes them: a link
// for a rectangle with an address, with its alternative text as its name
// and its tooltip. A rectangle without one but with a mouse-over image
// still takes the keyboard's focus, to show the image, as on the responsive
// page; one with neither has no overlay, since it has nothing to show or
// lead to and would only catch the pointer that drags the picture.
PageLines areaElementLines(const std::vector<PageArea>& areas) {
  if (areas.empty()) return {};
  PageLines lines{"<div id=\"kt-areas\" hidden>"};
  for (const PageArea& a : areas) {
    const QByteArray label = htmlText(a.alt);
    QByteArray line = a.link.isEmpty() ? QByteArray("<span class=\"kt-area\" tabindex=\"0\"")
                                       : "<a class=\"kt-area\" href=\"" + htmlText(a.link) + "\"";
    if (!label.isEmpty()) {
      if (a.link.isEmpty()) line += " role=\"img\"";
      line += " aria-label=\"" + label + "\" title=\"" + label + "\"";
    }
    line += " draggable=\"false\" data-rect=\"" + num(a.x1) + "," + num(a.y1) + "," +
            num(a.x2 - a.x1) + "," + num(a.y2 - a.y1) + "\">";
    // The mouse-over image loads with the page, so it shows at once.
    if (!a.mouseOver.isEmpty()) {
      line += "<img src=\"" + htmlFileAddress(a.mouseOver) + "\" alt=\"\" draggable=\"false\">";
    }
    line += a.link.isEmpty() ? "</span>" : "</a>";
    lines.append(line);
  }
  lines.append("</div>");
  return lines;
}

// Places the overlays once the picture is open. The viewer holds the pointer
// while it is pressed and cancels every click that reaches its canvas, so a
// click (not a drag) on a link is passed on to the link here instead of
// zooming, and a link's own click (from the keyboard) goes no further than
// the link; one from the pointer, should a browser give it too, is dropped,
// as it has been passed on already. A rectangle that gets the keyboard's
// focus is brought into view.
PageLines areaScriptLines(const std::vector<PageArea>& areas) {
  if (areas.empty()) return {};
  return {
      "<script>",
      "(() => {",
      "  const viewer = window.ktViewer;",
      "  const inView = (r) => {",
      "    const b = viewer.viewport.getBounds();",
      "    return r.x >= b.x && r.y >= b.y && r.x + r.width <= b.x + b.width &&",
      "        r.y + r.height <= b.y + b.height;",
      "  };",
      "  const place = () => {",
      "    const item = viewer.world.getItemAt(0);",
      "    const areas = [...document.querySelectorAll(\"#kt-areas > .kt-area\")];",
      "    areas.forEach((area, i) => {",
      "      const [x, y, w, h] = area.dataset.rect.split(\",\").map(Number);",
      "      const rect = item.imageToViewportRectangle(x, y, w, h);",
      "      area.style.zIndex = String(areas.length - i);",
      "      area.addEventListener(\"click\", (e) => {",
      "        e.stopPropagation();",
      "        if (e.isTrusted && e.detail > 0) e.preventDefault();",
      "      });",
      "      area.addEventListener(\"focus\", () => {",
      "        if (!area.matches(\":focus-visible\") || inView(rect)) return;",
      "        const b = viewer.viewport.getBounds();",
      "        const fits = rect.width <= b.width && rect.height <= b.height;",
      "        if (fits) viewer.viewport.panTo(rect.getCenter());",
      "        else viewer.viewport.fitBounds(rect);",
      "      });",
      "      viewer.addOverlay({element: area, location: rect});",
      "    });",
      "  };",
      "  if (viewer.world.getItemCount() > 0) place();",
      "  else viewer.addOnceHandler(\"open\", place);",
      "  viewer.addHandler(\"canvas-click\", (e) => {",
      "    const target = e.originalTarget;",
      "    const link = e.quick && target instanceof Element && target.closest(\"a.kt-area\");",
      "    if (!link) return;",
      "    e.preventDefaultAction = true;",
      "    const o = e.originalEvent;",
      "    link.dispatchEvent(new MouseEvent(\"click\", {",
      "      bubbles: true, cancelable: true, view: window,",
      "      ctrlKey: o.ctrlKey, shiftKey: o.shiftKey, altKey: o.altKey, metaKey: o.metaKey,",
      "    }));",
      "  });",
      "})();",
      "</script>",
  };
}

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
  };
  page.lines += areaStyleLines(model.areas);
  page.lines += {
      "</style>",
      "</head>",
      "<body>",
      "<div id=\"kt-viewer\"><noscript><img src=\"" + htmlFileAddress(options.pictureFile) +
          "\" width=\"" + num(preview.width()) + "\" height=\"" + num(preview.height()) +
          "\" alt=\"" + htmlText(model.pictureName) + "\"></noscript></div>",
  };
  page.lines += areaElementLines(model.areas);
  page.lines += {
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
  };
  page.lines += areaScriptLines(model.areas);
  page.lines += {
      "</body>",
      "</html>",
  };
  return page;
}

}  // namespace kt::pages
