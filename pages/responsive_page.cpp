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

// How a piece loads: lazily below the first screen; the first screen's
// largest piece, on a page that offers several formats, ahead of the rest.
enum class Loading { Eager, Lazy, First };

QByteArray imgTag(const QByteArray& cls, const QString& src, const QString& alt, int width,
                  int height, Loading loading, const QByteArray& srcset = {}) {
  QByteArray tag = "<img";
  if (!cls.isEmpty()) tag += " class=\"" + cls + "\"";
  tag += " src=\"" + htmlFileAddress(src) + "\"" + srcset + " width=\"" + num(width) +
         "\" height=\"" + num(height) + "\" alt=\"" + htmlText(alt) + "\" decoding=\"async\"";
  if (loading == Loading::Lazy) tag += " loading=\"lazy\"";
  if (loading == Loading::First) tag += " fetchpriority=\"high\"";
  return tag + ">";
}

// The largest piece of the first screen (the first of equals), which the
// browser is told to fetch first; none on a page of one format, whose
// tags stay as they always were.
const PageCell* firstPiece(const PageModel& model, const PageOptions& options) {
  if (options.sources.empty()) return nullptr;
  const PageCell* first = nullptr;
  for (const PageCell& cell : model.cells) {
    const qint64 area = qint64{cell.width} * cell.height;
    if (cell.top < kFirstScreen &&
        (first == nullptr || area > qint64{first->width} * first->height)) {
      first = &cell;
    }
  }
  return first;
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
  // A piece's <picture> leaves its place in the grid to the <img>.
  if (!options.sources.empty()) page.lines.append(".kt-picture picture{display:contents}");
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

  const PageCell* first = firstPiece(model, options);
  n = 0;
  for (const PageCell& cell : model.cells) {
    const QByteArray area = "kt-c" + num(++n);
    const Loading loading = &cell == first             ? Loading::First
                            : cell.top >= kFirstScreen ? Loading::Lazy
                                                       : Loading::Eager;
    const auto piece = [&](const QByteArray& cls) {
      return pictureElement(imgTag(cls, cell.file, cell.alt, cell.width, cell.height, loading,
                                   srcsetAttribute({}, cell.file, options.density)),
                            cell.file, cell.width, cell.height, options.sources, options.density);
    };
    const bool roll = !cell.mouseOver.isEmpty();
    if (cell.link.isEmpty() && !roll) {
      page.lines.append(piece(area));
      continue;
    }
    QByteArray line;
    const QByteArray cls = roll ? area + " kt-roll" : area;
    // A rollover without a link still takes the keyboard focus.
    line += cell.link.isEmpty() ? "<span class=\"" + cls + "\" tabindex=\"0\">"
                                : "<a class=\"" + cls + "\" href=\"" + htmlText(cell.link) + "\">";
    line += piece({});
    // The mouse-over image loads with the page, so it shows at once.
    if (roll) {
      line += imgTag("kt-over", cell.mouseOver, QString(), cell.width, cell.height, Loading::Eager);
    }
    line += cell.link.isEmpty() ? "</span>" : "</a>";
    page.lines.append(line);
  }
  page.lines += {"</div>", "</body>", "</html>"};
  page.pieces = model.cells;
  return page;
}

}  // namespace kt::pages
