// The responsive page: a CSS grid whose tracks are the layout's bands in
// fr units, on a box of the picture's proportions that is as wide as its
// container up to the picture's own width. Every piece fills its grid area
// (merged cells span bands), so the pieces scale together and meet without
// a seam. Mouse-over images lie over their piece and show on hover and on
// keyboard focus (not on the focus a click gives).
#include <QByteArray>

#include "pages/page_density.h"
#include "pages/styled_page.h"

namespace kt::pages {

namespace {

QByteArray num(qint64 n) { return QByteArray::number(n); }

// "minmax(0,80fr) minmax(0,160fr)": the minimum 0 keeps a track from
// growing to its picture's own size.
QByteArray tracks(const std::vector<int>& edges) {
  QByteArray text;
  for (std::size_t i = 1; i < edges.size(); ++i) {
    if (!text.isEmpty()) text += ' ';
    text += "minmax(0," + num(edges[i] - edges[i - 1]) + "fr)";
  }
  return text;
}

QByteArray imgTag(const QByteArray& cls, const QString& src, const QString& alt, int width,
                  int height, bool lazy, const QByteArray& srcset = {}) {
  QByteArray tag = "<img";
  if (!cls.isEmpty()) tag += " class=\"" + cls + "\"";
  tag += " src=\"" + htmlFileAddress(src) + "\"" + srcset + " width=\"" + num(width) +
         "\" height=\"" + num(height) + "\" alt=\"" + htmlText(alt) + "\" decoding=\"async\"";
  if (lazy) tag += " loading=\"lazy\"";
  return tag + ">";
}

}  // namespace

StyledPage responsivePage(const PageModel& model, const PageOptions& options) {
  StyledPage page;
  page.lines = htmlHeadLines(model.pictureName);
  page.lines += {
      "<style>",
      "body{margin:0}",
      ".kt-picture{display:grid;width:100%;max-width:" + num(model.width) +
          "px;margin:0 auto;aspect-ratio:" + num(model.width) + "/" + num(model.height) + "}",
      ".kt-picture img{display:block;width:100%;height:100%}",
      ".kt-picture a,.kt-roll{display:block;position:relative}",
      ".kt-roll .kt-over{position:absolute;left:0;top:0;opacity:0}",
      ".kt-roll:hover .kt-over,.kt-roll:focus-visible .kt-over{opacity:1}",
  };
  if (!model.cells.empty()) {
    page.lines.append(".kt-picture{grid-template-columns:" + tracks(model.xs) +
                      ";grid-template-rows:" + tracks(model.ys) + "}");
  }
  int n = 0;
  for (const PageCell& cell : model.cells) {
    page.lines.append(".kt-c" + num(++n) + "{grid-area:" + num(cell.row) + "/" + num(cell.column) +
                      "/span " + num(cell.rowSpan) + "/span " + num(cell.colSpan) + "}");
  }
  page.lines += {"</style>", "</head>", "<body>", "<div class=\"kt-picture\">"};

  n = 0;
  for (const PageCell& cell : model.cells) {
    const QByteArray area = "kt-c" + num(++n);
    const bool lazy = cell.top >= kFirstScreen;
    const bool roll = !cell.mouseOver.isEmpty();
    if (cell.link.isEmpty() && !roll) {
      page.lines.append(imgTag(area, cell.file, cell.alt, cell.width, cell.height, lazy,
                               srcsetAttribute({}, cell.file, options.density)));
      continue;
    }
    QByteArray line;
    const QByteArray cls = roll ? area + " kt-roll" : area;
    // A rollover without a link still takes the keyboard focus.
    line += cell.link.isEmpty() ? "<span class=\"" + cls + "\" tabindex=\"0\">"
                                : "<a class=\"" + cls + "\" href=\"" + htmlText(cell.link) + "\">";
    line += imgTag({}, cell.file, cell.alt, cell.width, cell.height, lazy,
                   srcsetAttribute({}, cell.file, options.density));
    // The mouse-over image loads with the page, so it shows at once.
    if (roll) line += imgTag("kt-over", cell.mouseOver, QString(), cell.width, cell.height, false);
    line += cell.link.isEmpty() ? "</span>" : "</a>";
    page.lines.append(line);
  }
  page.lines += {"</div>", "</body>", "</html>"};
  page.pieces = model.cells;
  return page;
}

}  // namespace kt::pages
