// The image-map page: the whole picture as one file, scaled down with the
// width of its container, and an area for every rectangle that links. A few
// lines of script scale the areas' coordinates with the picture's shown
// width.
#include <QByteArray>

#include "pages/page_density.h"
#include "pages/styled_page.h"

namespace kt::pages {

namespace {
QByteArray num(qint64 n) { return QByteArray::number(n); }
}  // namespace

StyledPage mapPage(const PageModel& model, const PageOptions& options) {
  const QString& pictureFile = options.pictureFile;
  StyledPage page;
  page.lines = htmlHeadLines(model.pictureName);
  page.lines += {
      "<style>",
      "body{margin:0}",
      "#kt-picture{display:block;max-width:100%;height:auto;margin:0 auto}",
  };
  // On a page of several formats the picture, the whole first screen, is
  // fetched first, and its <picture> leaves the layout to the <img>.
  const bool offers = !options.sources.empty();
  if (offers) page.lines.append("picture{display:contents}");
  const QByteArray img = "<img id=\"kt-picture\" src=\"" + htmlFileAddress(pictureFile) + "\"" +
                         srcsetAttribute({}, pictureFile, options.density) + " width=\"" +
                         num(model.width) + "\" height=\"" + num(model.height) + "\" alt=\"" +
                         htmlText(model.pictureName) + "\" usemap=\"#kt-map\"" +
                         (offers ? " fetchpriority=\"high\">" : ">");
  page.lines += {
      "</style>",
      "</head>",
      "<body>",
      pictureElement(img, pictureFile, model.width, model.height, options.sources, options.density),
      "<map name=\"kt-map\">",
  };
  for (const PageArea& a : model.areas) {
    if (a.link.isEmpty()) continue;  // a mouse-over image alone: nothing to click
    page.lines.append("<area shape=\"rect\" coords=\"" + num(a.x1) + "," + num(a.y1) + "," +
                      num(a.x2) + "," + num(a.y2) + "\" href=\"" + htmlText(a.link) + "\" alt=\"" +
                      htmlText(a.alt) + "\">");
  }
  page.lines += {
      "</map>",
      "<script>",
      "(() => {",
      "  const picture = document.getElementById(\"kt-picture\");",
      "  const areas = [...document.querySelectorAll(\"map[name=kt-map] area\")];",
      "  const coords = areas.map((a) => a.coords.split(\",\").map(Number));",
      "  const scale = () => {",
      "    const f = picture.clientWidth / " + num(model.width) + ";",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line, split for width
      "    areas.forEach((a, i) => { a.coords = coords[i].map((v) => Math.round(v * f)).join(); "
      "});",
      "  };",
      "  addEventListener(\"resize\", scale);",
      "  picture.addEventListener(\"load\", scale);",
      "  scale();",
      "})();",
      "</script>",
      "</body>",
      "</html>",
  };
  PageCell whole;
  whole.width = model.width;
  whole.height = model.height;
  whole.file = pictureFile;
  page.pieces.push_back(whole);
  return page;
}

}  // namespace kt::pages
